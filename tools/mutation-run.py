#!/usr/bin/python3
"""Mutation run: plant one small fault at a time and see whether the tests catch it.

Every mutant in tools/mutants.txt names a source file, an exact snippet of it, the
text that replaces the snippet and the tests that should notice. The run works in
a scratch git worktree of the current HEAD (outside the source tree, kept between
runs so the build stays incremental), builds it without sanitizers, and for each
mutant: replaces the snippet, rebuilds, runs the named tests through CTest with a
timeout, and puts the file back. A mutant is

  KILLED        a test failed (or timed out) with the fault in place;
  SURVIVED      every chosen test passed with the fault in place;
  NOT-APPLIED   the snippet is not in the file (the code moved: mend the list);
  BUILD-FAILED  the mutated code does not compile (not counted).

The figure is KILLED / (KILLED + SURVIVED).

  tools/mutation-run.py                      run every mutant
  tools/mutation-run.py --only midi/ --only 12   mutants whose file or number matches
  tools/mutation-run.py --list               print the list and check every snippet
"""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import time
from pathlib import Path

SOURCE = Path(__file__).resolve().parent.parent
DEFAULT_MUTANTS = SOURCE / "tools" / "mutants.txt"
DEFAULT_SCRATCH = Path("/tmp") / "vorella-mutation"
FIELDS = ("file", "what", "find", "into", "tests", "nth")


class Mutant:
    def __init__(self, number, fields, line):
        self.number = number
        self.line = line
        self.file = fields["file"]
        self.what = fields["what"]
        self.find = Unescape(fields["find"])
        self.into = Unescape(fields.get("into", ""))
        self.tests = fields["tests"].split()
        self.nth = int(fields.get("nth", "1"))


def Unescape(text):
    """Snippets are literal; the list writes a line break inside one as \u23ce (a return sign)."""
    return text.replace("\u23ce", "\n")


def ReadMutants(path):
    """Blocks of 'field: value' lines, separated by blank lines; '#' starts a comment line."""
    mutants, fields, start = [], {}, 0
    lines = path.read_text(encoding="utf-8").splitlines() + [""]
    for number, raw in enumerate(lines, 1):
        if raw.startswith("#"):
            continue
        if not raw.strip():
            if fields:
                missing = [f for f in ("file", "what", "find", "tests") if f not in fields]
                if missing:
                    sys.exit(f"{path}:{start}: mutant without {', '.join(missing)}")
                mutants.append(Mutant(len(mutants) + 1, fields, start))
                fields = {}
            continue
        name, colon, value = raw.partition(":")
        if not colon or name not in FIELDS:
            sys.exit(f"{path}:{number}: expected one of {', '.join(FIELDS)} followed by ':'")
        if not fields:
            start = number
        fields[name] = value[1:] if value.startswith(" ") else value
    return mutants


def Run(command, cwd, timeout=None, log=None):
    try:
        done = subprocess.run(command, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                              timeout=timeout, text=True, errors="replace")
        if log:
            log.write(done.stdout)
        return done.returncode, done.stdout
    except subprocess.TimeoutExpired as expired:
        if log and expired.stdout:
            log.write(expired.stdout if isinstance(expired.stdout, str) else expired.stdout.decode(errors="replace"))
        return None, ""


def PrepareScratch(scratch, jobs):
    """A detached worktree of HEAD in scratch, configured once, built incrementally."""
    head = subprocess.check_output(["git", "rev-parse", "HEAD"], cwd=SOURCE, text=True).strip()
    if not (scratch / ".git").exists():
        if scratch.exists():
            shutil.rmtree(scratch)
        subprocess.check_call(["git", "worktree", "prune"], cwd=SOURCE)
        subprocess.check_call(["git", "worktree", "add", "--detach", "--force", str(scratch), head], cwd=SOURCE,
                              stdout=subprocess.DEVNULL)
    else:
        subprocess.check_call(["git", "checkout", "--quiet", "--force", "--detach", head], cwd=scratch)
        subprocess.check_call(["git", "clean", "--quiet", "-fd", "--exclude=build"], cwd=scratch)
    build = scratch / "build"
    if not (build / "build.ninja").exists():
        subprocess.check_call(["cmake", "-S", str(scratch), "-B", str(build), "-G", "Ninja",
                               "-DCMAKE_BUILD_TYPE=Debug", "-DVORELLA_SANITIZE=OFF", "-DVORELLA_WERROR=OFF"],
                              stdout=subprocess.DEVNULL)
    print(f"building {head[:12]} in {build} ...", flush=True)
    code, output = Run(["cmake", "--build", str(build), f"-j{jobs}"], scratch)
    if code != 0:
        sys.exit("the unmutated tree does not build:\n" + output[-4000:])
    return build


def TestTable(build):
    """Every CTest test: its number, name and the program or script it runs."""
    code, output = Run(["ctest", "--test-dir", str(build), "--show-only=json-v1"], build)
    if code != 0:
        sys.exit("ctest cannot list the tests:\n" + output[-2000:])
    table = []
    for number, test in enumerate(json.loads(output)["tests"], 1):
        command = test.get("command") or [""]
        words = [os.path.basename(command[0])] + [os.path.basename(c) for c in command[1:3]]
        program = Path(command[0])
        target = program.name if program.is_relative_to(build) else None
        table.append((number, test["name"], words, target))
    return table


def Chosen(table, patterns):
    """Tests whose name matches one of the patterns (a regular expression, searched), or whose
    program is named by one ('song_test', 'cli_end_to_end.py')."""
    numbers = []
    for number, name, words, _ in table:
        for pattern in patterns:
            if pattern in words or re.search(pattern, name):
                numbers.append(number)
                break
    return numbers


def Targets(table, numbers):
    """The test programs among the chosen tests, and the headless front that the scripts run."""
    targets = {target for number, _, _, target in table if number in numbers and target}
    return sorted(targets | {"vorella-cli"})


def RunTests(build, numbers, timeout, jobs, log):
    """True when every chosen test passed; the ctest call stops at the first failure."""
    if not numbers:
        return True
    selection = "0,0,0," + ",".join(str(n) for n in numbers)
    env_command = ["ctest", "--test-dir", str(build), "-I", selection, f"-j{jobs}", "--timeout", str(timeout),
                   "--stop-on-failure", "--output-on-failure"]
    code, _ = Run(env_command, build, timeout=timeout * 4 + 60, log=log)
    return code == 0


def Mutate(path, mutant):
    text = path.read_text(encoding="utf-8")
    at = -1
    for _ in range(mutant.nth):
        at = text.find(mutant.find, at + 1)
        if at < 0:
            return None
    return text, text[:at] + mutant.into + text[at + len(mutant.find):]


def Main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--mutants", type=Path, default=DEFAULT_MUTANTS, help="the list (default tools/mutants.txt)")
    parser.add_argument("--scratch", type=Path, default=DEFAULT_SCRATCH, help="scratch worktree (default %(default)s)")
    parser.add_argument("--only", action="append", default=[], help="mutant number or a part of its file name")
    parser.add_argument("--jobs", type=int, default=4, help="build and test jobs (default 4)")
    parser.add_argument("--timeout", type=int, default=120, help="seconds per test (default 120)")
    parser.add_argument("--list", action="store_true", help="check the snippets against the source, run nothing")
    options = parser.parse_args()
    os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")

    mutants = ReadMutants(options.mutants)
    if options.only:
        mutants = [m for m in mutants if any(o == str(m.number) or o in m.file for o in options.only)]
    if options.list:
        missing = 0
        for m in mutants:
            path = SOURCE / m.file
            found = path.exists() and Mutate(path, m) is not None
            missing += not found
            print(f"{m.number:3} {'ok         ' if found else 'NOT-APPLIED'} {m.file}: {m.what}")
        return 1 if missing else 0

    build = PrepareScratch(options.scratch, options.jobs)
    scratch = options.scratch
    table = TestTable(build)
    # A pattern that names no test (a renamed program or prefix) silently weakens its mutant.
    for m in mutants:
        for pattern in m.tests:
            if not Chosen(table, [pattern]):
                print(f"warning: mutant {m.number} (tools/mutants.txt:{m.line}): '{pattern}' matches no test",
                      flush=True)
    log_path = scratch / "mutation-run.log"
    results = {}
    started = time.monotonic()
    with open(log_path, "w", encoding="utf-8") as log:
        # Tests that fail without any fault (a missing SoundFont, say) cannot tell anything.
        wanted = sorted({n for m in mutants for n in Chosen(table, m.tests)})
        print(f"baseline: {len(wanted)} tests without a fault ...", flush=True)
        broken = set()
        ok = RunTests(build, wanted, options.timeout, options.jobs, log) if wanted else True
        if not ok:
            failed = build / "Testing" / "Temporary" / "LastTestsFailed.log"
            Run(["ctest", "--test-dir", str(build), "-I", "0,0,0," + ",".join(map(str, wanted)),
                 f"-j{options.jobs}", "--timeout", str(options.timeout)], build, log=log)
            if failed.exists():
                for line in failed.read_text().splitlines():
                    broken.add(int(line.split(":", 1)[0]))
            names = [name for number, name, _, _ in table if number in broken]
            print(f"baseline: left out, failing without a fault: {', '.join(names)}", flush=True)

        for m in mutants:
            path = scratch / m.file
            log.write(f"\n===== mutant {m.number}: {m.file}: {m.what}\n")
            mutated = Mutate(path, m) if path.exists() else None
            if mutated is None:
                results[m.number] = "NOT-APPLIED"
            else:
                original, changed = mutated
                try:
                    path.write_text(changed, encoding="utf-8")
                    numbers = [n for n in Chosen(table, m.tests) if n not in broken]
                    code, output = Run(["cmake", "--build", str(build), f"-j{options.jobs}", "--target",
                                        *Targets(table, set(numbers))], scratch)
                    if code != 0:
                        log.write(output[-3000:])
                        results[m.number] = "BUILD-FAILED"
                    else:
                        passed = RunTests(build, numbers, options.timeout, options.jobs, log)
                        results[m.number] = "SURVIVED" if passed else "KILLED"
                finally:
                    # The restored file is older to ninja than the mutant's object: touch it so
                    # the next build compiles the original again.
                    path.write_text(original, encoding="utf-8")
                    os.utime(path)
            print(f"{m.number:3} {results[m.number]:12} {m.file}: {m.what}", flush=True)
        # Leave the scratch build matching HEAD again.
        Run(["cmake", "--build", str(build), f"-j{options.jobs}"], scratch)

    counts = {k: sum(1 for r in results.values() if r == k)
              for k in ("KILLED", "SURVIVED", "NOT-APPLIED", "BUILD-FAILED")}
    judged = counts["KILLED"] + counts["SURVIVED"]
    share = 100.0 * counts["KILLED"] / judged if judged else 0.0
    minutes = (time.monotonic() - started) / 60
    print(f"\n{counts['KILLED']} of {judged} behaviour-changing mutants caught ({share:.1f}%); "
          f"{counts['NOT-APPLIED']} not applied, {counts['BUILD-FAILED']} did not build; {minutes:.1f} min; "
          f"test output in {log_path}")
    for m in mutants:
        if results.get(m.number) in ("SURVIVED", "NOT-APPLIED"):
            print(f"  {results[m.number]}: {m.number} {m.file}: {m.what}")
    return 0 if counts["SURVIVED"] == 0 and counts["NOT-APPLIED"] == 0 else 1


if __name__ == "__main__":
    sys.exit(Main())
