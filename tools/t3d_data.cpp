// Writes the game's data file: t3d-data [path], by default data/T3D.dat.
#include <cstdio>
#include <string>

#include "tools/t3d_data.h"

int main(int argc, char** argv) {
    const char* path = argc > 1 ? argv[1] : "data/T3D.dat";
    // The whole file is built in memory before the path is opened.
    std::string data = BuildT3DData();
    FILE* f = std::fopen(path, "wb");
    if (!f) {
        std::fprintf(stderr, "t3d-data: cannot create %s\n", path);
        return 1;
    }
    bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    // The close is checked even after a full write, since buffered bytes can fail there. Either
    // failure gives one message and exit status 1.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        std::fprintf(stderr, "t3d-data: cannot write %s\n", path);
        return 1;
    }
    return 0;
}
