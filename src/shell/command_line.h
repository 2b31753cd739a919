// SPDX-License-Identifier: GPL-3.0-or-later
// The program's command line: --help, --version, and a clear refusal of anything else.
#pragma once

#include <QString>
#include <QStringList>

namespace cn {

struct CommandLineOutcome {
    enum class Action { start, show_and_exit };
    Action action = Action::start;
    QString text;       // printed before exiting (help or version on standard output,
                        // an error line on standard error)
    bool to_stderr = false;
    int exit_code = 0;  // 0 for help and version, 2 for a command line we do not understand
};

// `arguments` starts with the program's own name, as argv does.
CommandLineOutcome parse_command_line(const QStringList& arguments);

// "clavenote 1.0"
QString version_text();

}  // namespace cn
