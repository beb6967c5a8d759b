// PrivateScreen: an X screen of a test's own, so that windows of tests running at the same time neither cover
// each other nor take each other's focus or pointer. Header-only; needs Xvfb.
#pragma once

#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// An X screen of the test's own (Xvfb, 1920 x 1080 x 24 unless asked otherwise) named by DISPLAY while the object lives: a real
// program started then, and the xdotool and xwd calls that drive and read it, stay apart from the real
// programs of tests running at the same time (no window covers or takes the focus from another's).
class PrivateScreen {
public:
    // Xvfb picks a free display number itself and writes it once it takes connections, so two tests starting
    // at the same moment never share one.
    explicit PrivateScreen(const std::string& screen = "1920x1080x24") {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) {
            return;
        }
        const pid_t server = fork();
        if (server == 0) {
            close(pipeEnds[0]);
            const std::string fd = std::to_string(pipeEnds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(pipeEnds[1]);
        std::string number;
        char c = 0;
        while (server > 0 && read(pipeEnds[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        close(pipeEnds[0]);
        if (server <= 0) {
            return;
        }
        if (number.empty()) {
            kill(server, SIGTERM);
            waitpid(server, nullptr, 0);
            return;
        }
        const char* previous = std::getenv("DISPLAY");
        m_previous = previous ? previous : "";
        setenv("DISPLAY", (":" + number).c_str(), 1);
        m_server = server;
    }
    ~PrivateScreen() {
        if (m_server <= 0) {
            return;
        }
        if (m_previous.empty()) {
            unsetenv("DISPLAY");
        } else {
            setenv("DISPLAY", m_previous.c_str(), 1);
        }
        stop();
    }
    // The server ends now, under the programs still using it.
    void stop() {
        if (m_server > 0 && kill(m_server, SIGTERM) == 0) {
            waitpid(m_server, nullptr, 0);
        }
    }
    PrivateScreen(const PrivateScreen&) = delete;
    PrivateScreen& operator=(const PrivateScreen&) = delete;

    bool ok() const { return m_server > 0; }

private:
    pid_t m_server = -1;
    std::string m_previous;   // DISPLAY before, put back at the end
};
