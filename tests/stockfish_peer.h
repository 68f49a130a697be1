// One Stockfish process for tests, spoken to over two pipes (its UCI commands in, its lines out).
#pragma once
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

constexpr const char* StockfishPath = "/usr/games/stockfish";

struct StockfishPeer {
    pid_t Pid = -1;
    FILE* In = nullptr;  // its standard input
    FILE* Out = nullptr; // its standard output

    bool Start() {
        int toPeer[2], fromPeer[2];
        if (pipe(toPeer) != 0 || pipe(fromPeer) != 0) return false;
        Pid = fork();
        if (Pid == 0) {
            dup2(toPeer[0], 0);
            dup2(fromPeer[1], 1);
            close(toPeer[1]);
            close(fromPeer[0]);
            execl(StockfishPath, StockfishPath, (char*)nullptr);
            _exit(127);
        }
        close(toPeer[0]);
        close(fromPeer[1]);
        In = fdopen(toPeer[1], "w");
        Out = fdopen(fromPeer[0], "r");
        return Pid > 0 && In && Out;
    }
    void Send(const std::string& line) {
        std::fprintf(In, "%s\n", line.c_str());
        std::fflush(In);
    }
    void Stop() {
        if (In) {
            Send("quit");
            std::fclose(In);
        }
        if (Out) std::fclose(Out);
        if (Pid > 0) waitpid(Pid, nullptr, 0);
    }
};
