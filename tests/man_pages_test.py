#!/usr/bin/env python3
"""Keeps a manual page true to its program's --help.

    man_pages_test.py PROGRAM PAGE.1

Every option that --help names is in the page and every option the page
names is in --help; every command line that --help lists (zelm-tool's
"export IN OUT [--name NAME] [--time SECONDS]") stands in the page as
written; the page has the sections a user looks for, names the program's
version, and formats without a warning.
"""

import os
import re
import subprocess
import sys

OPTION = re.compile(r"(?<![\w/.-])(--?[A-Za-z][A-Za-z0-9-]*)")
SECTIONS = ["NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "FILES", "EXAMPLES"]


def run(args):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    done = subprocess.run(args, capture_output=True, text=True, env=env, timeout=60)
    if done.returncode != 0:
        sys.exit("%s exited with %d: %s" % (" ".join(args), done.returncode, done.stderr))
    return done.stdout


def formatted(page):
    """The page as man shows it, as plain text: no adjusting, no hyphenation,
    lines long enough not to break, and groff's warnings."""
    done = subprocess.run(
        ["groff", "-man", "-Tascii", "-ww", "-rLL=250n", "-dAD=l", "-rHY=0", "-P-c", "-P-b", "-P-o", "-P-u", page],
        capture_output=True, text=True)
    return done.stdout, done.stderr + ("" if done.returncode == 0 else "groff failed")


def main(program, page):
    faults = []
    help_text = run([program, "--help"])
    version = run([program, "--version"]).split()[-1]
    text, warnings = formatted(page)
    if warnings.strip():
        faults.append("groff warns: " + warnings.strip())

    # The program's own name stands in its usage line as it was started.
    help_text = help_text.replace(program, os.path.basename(program))
    in_help = set(OPTION.findall(help_text))
    in_page = set(OPTION.findall(text))
    for o in sorted(in_help - in_page):
        faults.append("--help names %s, the page does not" % o)
    for o in sorted(in_page - in_help):
        faults.append("the page names %s, --help does not" % o)

    # zelm-tool's commands, each with its arguments as --help writes them.
    commands = re.search(r"^Commands:\n(.*?)\n\n", help_text, re.S | re.M)
    if commands:
        for line in commands.group(1).splitlines():
            if re.match(r"^  \S", line):
                usage = line.strip()
                if usage not in text:
                    faults.append("the page lacks the command line '%s'" % usage)
    # The editor's arguments (the word before each description under Arguments:).
    arguments = re.search(r"^Arguments:\n(.*?)(\n\n|\Z)", help_text, re.S | re.M)
    if arguments:
        for line in arguments.group(1).splitlines():
            name = line.split()[0]
            if not re.search(r"\[%s\]" % re.escape(name), text):
                faults.append("the synopsis lacks [%s]" % name)

    headings = re.findall(r"^([A-Z][A-Z ]+)$", text, re.M)
    for section in SECTIONS:
        if section not in headings and not (section == "OPTIONS" and "COMMANDS" in headings):
            faults.append("no %s section" % section)
    title = open(page, encoding="utf-8").readline()
    if ('"Zelm-Ed %s"' % version) not in title:
        faults.append("the title line does not name version %s: %s" % (version, title.strip()))

    for f in faults:
        print("%s: %s" % (os.path.basename(page), f), file=sys.stderr)
    if not faults:
        print("%s agrees with %s --help (%d options)" % (os.path.basename(page), os.path.basename(program), len(in_help)))
    return 1 if faults else 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2]))
