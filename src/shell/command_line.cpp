// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/command_line.h"

#include <QCommandLineParser>

#ifndef CLAVENOTE_VERSION
// Fallback for builds that do not define the version: the program still compiles, and version_text
// reads "clavenote 0".
#define CLAVENOTE_VERSION "0"
#endif

namespace cn {

QString version_text() { return QStringLiteral("clavenote " CLAVENOTE_VERSION "\n"); }

namespace {

QString help_text() {
    return QStringLiteral(
        "Usage: clavenote [OPTION]\n"
        "A music tutor for piano students: reading notes on the treble and bass staves,\n"
        "piano keys, key signatures, intervals, rhythm, chords and scales, with games.\n"
        "\n"
        "Options:\n"
        "  -h, --help     show this help and exit\n"
        "  -v, --version  show the program's version and exit\n"
        "\n"
        "Environment:\n"
        "  CLAVENOTE_HOME       folder for settings and history (default ~/.local/share/clavenote)\n"
        "  CLAVENOTE_DATA_DIR   folder of the program's data (default ../share/clavenote\n"
        "                       beside the program)\n"
        "  CLAVENOTE_SOUNDFONT  General MIDI SoundFont to use\n");
}

}  // namespace

CommandLineOutcome parse_command_line(const QStringList& arguments) {
    QCommandLineParser parser;
    // Single-dash words count as long options, so "-help" means the same as "--help" and is not
    // read as a bundle of one-letter flags.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // The option descriptions are left empty because help_text writes the help by hand; the parser
    // never generates it.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, QString());
    parser.addOption(help);
    parser.addOption(version);

    CommandLineOutcome out;
    // Every refusal takes the same form: one line on standard error, exit code 2 and
    // show_and_exit. The lambda returns the filled outcome, so each early return is a single
    // statement.
    auto refuse = [&out](const QString& why) {
        out.action = CommandLineOutcome::Action::show_and_exit;
        out.text = QStringLiteral("clavenote: %1 (try clavenote --help)\n").arg(why);
        out.to_stderr = true;
        out.exit_code = 2;
        return out;
    };
    // parse fails on an unknown option such as --foo, and errorText names it.
    if (!parser.parse(arguments)) return refuse(parser.errorText());
    // Any positional word is refused, and the message names only the first.
    if (!parser.positionalArguments().isEmpty())
        return refuse(QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first()));
    // Help is checked first, so it wins when both -h and -v are given. With neither, out keeps its
    // defaults: start, no text, exit code 0.
    if (parser.isSet(help)) {
        out.action = CommandLineOutcome::Action::show_and_exit;
        out.text = help_text();
    } else if (parser.isSet(version)) {
        out.action = CommandLineOutcome::Action::show_and_exit;
        out.text = version_text();
    }
    return out;
}

}  // namespace cn
