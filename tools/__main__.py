"""The generators' one entry point (run it from the repository's top folder):

    python3 -m tools regenerate          # every generator into a scratch folder, compared with the repository
    python3 -m tools regenerate --write  # the same, written into the repository
    python3 -m tools check               # the comparison above and every other check of the generators
    python3 -m tools list                # the generators and the other commands
    python3 -m tools NAME [--out DIR]    # one generator (or command) by name, with its own options
"""
import argparse
import importlib
import importlib.util
import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Commands that are not generators: name -> (module, what it does).
COMMANDS = {
    "career": ("tools.career.make_career", "writes (and with --run plays) the whole career"),
    "lang_check": ("tools.lang.check_lang", "every shown text has a language-table entry"),
    "registry_copy": ("tools.registry_copy", "writes (or --check) tools/registry.json from a build"),
    "sweep": ("tools.career.make_sweep", "writes (and with --run plays) every level's route with "
                                         "a player's variations"),
    "schema": ("tools.registry_schema", "checks the committed scenes and templates against the "
                                        "registry copy"),
}
# Where Debian's python3-numpy is, when the python3 on the PATH is another one (pyenv, a venv).
SYSTEM_PYTHON = "/usr/bin/python3"


def _needs_numpy(command):
    from tools import pipeline
    g = pipeline.BY_NAME.get(command)
    return command in ("regenerate", "check") or (g is not None and g.numpy)


def _numpy_python():
    """Runs this command again under a Python that has numpy, when this one has none."""
    if importlib.util.find_spec("numpy") is not None:
        return
    if (os.path.exists(SYSTEM_PYTHON)
            and os.path.realpath(SYSTEM_PYTHON) != os.path.realpath(sys.executable)
            and subprocess.run([SYSTEM_PYTHON, "-c", "import numpy"],
                               capture_output=True).returncode == 0):
        sys.stdout.flush()
        os.execv(SYSTEM_PYTHON, [SYSTEM_PYTHON, "-m", "tools", *sys.argv[1:]])
    sys.exit(f"tools: the sprite generators need numpy, which {sys.executable} cannot import "
             f"(nor {SYSTEM_PYTHON}); scripts/install-deps.sh installs Debian's python3-numpy")


def _run_module(module, name, args):
    """Runs a generator's or command's main() with `args` as its command line."""
    mod = importlib.import_module(module)
    sys.argv = [f"python3 -m tools {name}", *args]
    status = mod.main()
    return status if isinstance(status, int) else 0


def _record(args):
    """`_record RECORD MODULE ARGS...`: runs one generator for the pipeline and writes what it
    read, listed, imported and wrote into RECORD."""
    import json
    record_file, module, rest = args[0], args[1], args[2:]
    reads, writes, listed = set(), set(), set()

    def hook(event, hargs):
        if event == "open":
            path, mode, flags = hargs
            if isinstance(path, int) or path is None:
                return
            path = os.path.abspath(os.fsdecode(path))
            if mode is not None:
                writing = any(c in mode for c in "wax+")
            else:
                writing = bool(flags & (os.O_WRONLY | os.O_RDWR))
            (writes if writing else reads).add(path)
        elif event in ("os.listdir", "os.scandir"):
            path = hargs[0] if hargs and hargs[0] is not None else "."
            if not isinstance(path, int):
                listed.add(os.path.abspath(os.fsdecode(path)))
        elif event in ("os.rename", "os.replace"):
            writes.add(os.path.abspath(os.fsdecode(hargs[1])))
    sys.addaudithook(hook)
    status = 0
    try:
        status = _run_module(module, module.rsplit(".", 1)[-1], rest)
    except SystemExit as e:
        status = e.code if isinstance(e.code, int) else (0 if e.code is None else 1)
        if not isinstance(e.code, int) and e.code is not None:
            print(e.code, file=sys.stderr)
    modules = sorted({os.path.abspath(m.__file__) for m in list(sys.modules.values())
                      if getattr(m, "__file__", None)})
    with open(record_file, "w", encoding="utf-8") as f:
        json.dump({"reads": sorted(reads), "writes": sorted(writes), "listed": sorted(listed),
                   "modules": modules}, f)
    return status


def _check(args):
    ap = argparse.ArgumentParser(prog="python3 -m tools check",
                                 description="regenerate's comparison, the language check, the "
                                             "schema check, the generators' unit tests and, with "
                                             "a build, the registry copy check")
    ap.add_argument("--exe", default=os.path.join(ROOT, "build", "release", "busline"),
                    help="the game executable for the registry copy check (default: "
                         "build/release/busline; skipped when it is not there)")
    ap.add_argument("--no-cache", action="store_true", help="run every generator")
    opts = ap.parse_args(args)
    from tools import pipeline
    steps = [
        ("regenerate", lambda: pipeline.regenerate(use_cache=not opts.no_cache)),
        ("lang_check", lambda: _run_module("tools.lang.check_lang", "lang_check", [])),
        ("schema", lambda: _run_module("tools.registry_schema", "schema", [])),
        ("unit tests", lambda: subprocess.run(
            [sys.executable, "-m", "unittest", "discover", "-s", "tests/tools", "-p", "test_*.py"],
            cwd=ROOT).returncode),
    ]
    if os.path.exists(opts.exe):
        steps.append(("registry_copy", lambda: subprocess.run(
            [sys.executable, "-m", "tools", "registry_copy", "--check", opts.exe],
            cwd=ROOT).returncode))
    else:
        print(f"check: no {opts.exe}; the registry copy is not compared (--exe EXE)")
    failed = []
    for name, step in steps:
        print(f"check: {name}", flush=True)
        try:
            status = step()
        except SystemExit as e:
            if e.code not in (None, 0):
                print(e.code, file=sys.stderr)
            status = 0 if e.code in (None, 0) else 1
        sys.stdout.flush()
        if status:
            failed.append(name)
    if failed:
        print(f"check: failed: {', '.join(failed)}", file=sys.stderr)
        return 1
    print(f"check: all {len(steps)} checks passed")
    return 0


def _regenerate(args):
    ap = argparse.ArgumentParser(prog="python3 -m tools regenerate",
                                 description="runs every generator and compares what it writes "
                                             "with the committed files")
    ap.add_argument("--write", action="store_true", help="write into the repository")
    ap.add_argument("--no-cache", action="store_true",
                    help="run every generator, whatever the cache holds")
    ap.add_argument("-j", "--jobs", type=int, help="generators at once (default: the cores)")
    ap.add_argument("-v", "--verbose", action="store_true",
                    help="say which ran, which came from the cache and why")
    opts = ap.parse_args(args)
    from tools import pipeline
    return pipeline.regenerate(write=opts.write, use_cache=not opts.no_cache, jobs=opts.jobs,
                               verbose=opts.verbose)


def _list():
    from tools import pipeline
    print("generators (python3 -m tools NAME [--out DIR]; run in this order, those after another "
          "wait for it):")
    for g in pipeline.GENERATORS:
        after = f"  [after {', '.join(g.after)}]" if g.after else ""
        print(f"  {g.name:18} {g.about}{after}")
    print("commands:")
    for name, (_, about) in [("regenerate", (None, "every generator, compared or --write")),
                             ("check", (None, "regenerate's comparison and every other check")),
                             *COMMANDS.items()]:
        print(f"  {name:18} {about}")
    return 0


def main(argv):
    if not argv or argv[0] in ("-h", "--help", "help"):
        print(__doc__.strip())
        return 0
    command, rest = argv[0], argv[1:]
    if command == "_record":
        return _record(rest)
    if command == "list":
        return _list()
    from tools import pipeline
    if command not in pipeline.BY_NAME and command not in COMMANDS and command not in (
            "regenerate", "check"):
        print(f"tools: no generator or command '{command}'; python3 -m tools list names them",
              file=sys.stderr)
        return 2
    if _needs_numpy(command):
        _numpy_python()
    if command == "regenerate":
        return _regenerate(rest)
    if command == "check":
        return _check(rest)
    module = pipeline.BY_NAME[command].module if command in pipeline.BY_NAME else COMMANDS[command][0]
    return _run_module(module, command, rest)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
