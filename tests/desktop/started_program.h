#pragma once
// The program itself, started on the suite's desktop as a user starts it, with a program folder of
// its own; stopped at the end of the scope.
#include <sys/types.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <sstream>
#include <string>

#include "support/real_time.h"
#include "support/test_support.h"

namespace sqtest {

class StartedProgram {
public:
    StartedProgram() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_DATA_HOME", QString::fromStdString(makeTempDir("started-program")));
        m_process.setProcessEnvironment(env);
        m_process.setProgram(SQ_PROGRAM);
        m_process.start();
    }
    ~StartedProgram() {
        m_process.kill();
        m_process.waitForFinished(kHangMs);
    }
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;

    // True once it runs; else why not in `problem()`.
    [[nodiscard]] bool started() { return m_process.waitForStarted(kHangMs); }
    [[nodiscard]] std::string problem() const { return m_process.errorString().toStdString(); }
    [[nodiscard]] pid_t pid() const { return static_cast<pid_t>(m_process.processId()); }

    // The id of its shown window of that exact title, empty while there is none.
    [[nodiscard]] std::string shownWindow(const std::string& title) const {
        std::istringstream ids(runCommand("xdotool search --onlyvisible --pid " +
                                          std::to_string(m_process.processId()) + " --name '^" + title +
                                          "$' 2>/dev/null"));
        std::string id;
        ids >> id;
        return id;
    }

private:
    QProcess m_process;
};

}  // namespace sqtest
