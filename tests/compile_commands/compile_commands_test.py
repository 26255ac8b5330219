#!/usr/bin/env python3
"""The compilation database against what the build compiled.

    compile_commands_test.py BUILD_DIR names_every_source
        Every object in BUILD_DIR compiled from a .cpp or .S file has an entry
        for that file that writes it; one source of each cross-compiled
        program, compiled again by its entry, gives the very object the
        build made (the entry holds the compiler and flags that build it).
    compile_commands_test.py BUILD_DIR parses SOURCE... [-- DRIVER...]
        clangd parses each SOURCE from its entry without an error; DRIVERs
        are compilers clangd may ask for their own include folders. Status
        77 where clangd is missing.
"""
import json
import os
import shlex
import shutil
import subprocess
import sys
import tempfile


def load_entries(build):
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    for entry in entries:
        arguments = entry.get("arguments") or shlex.split(entry["command"])
        entry["arguments"] = arguments
        entry["object"] = os.path.normpath(os.path.join(entry["directory"], arguments[arguments.index("-o") + 1]))
    return entries


def compiled_objects(build):
    """Each object the build wrote with a depfile beside it, and its source:
    the first prerequisite the compiler named; and the objects without one."""
    objects = {}
    others = []
    for folder, _, files in os.walk(build):
        if "CMakeScratch" in folder or "CompilerId" in folder:
            continue
        for name in files:
            if name.endswith(".o") and name + ".d" not in files:
                others.append(os.path.normpath(os.path.join(folder, name)))
            if not name.endswith(".o.d"):
                continue
            obj = os.path.join(folder, name[:-2])
            if not os.path.exists(obj):
                continue
            with open(os.path.join(folder, name), encoding="utf-8") as f:
                rule = f.read().replace("\\\n", " ")
            prerequisites = rule.split(":", 1)[1].split()
            source = os.path.normpath(os.path.join(folder, prerequisites[0]))
            if source.endswith((".cpp", ".S")):
                objects[os.path.normpath(obj)] = source
    return objects, others


def build_rules(build):
    """The text of the build system's rules (Makefiles' build.make, or
    build.ninja), which name every object the build makes now."""
    texts = []
    for folder, _, files in os.walk(build):
        for name in files:
            if name in ("build.make", "build.ninja"):
                with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as f:
                    texts.append(f.read())
    return "\n".join(texts)


def names_every_source(build):
    entries = load_entries(build)
    by_object = {entry["object"]: entry for entry in entries}
    objects, others = compiled_objects(build)
    if not objects:
        print(f"no objects with depfiles under {build}: is it built?")
        return 1
    rules = build_rules(build)
    faults = []
    checked_objects = 0
    for obj, source in sorted(objects.items()):
        # An object left by an earlier configuration is in no rule now.
        if obj not in rules and os.path.relpath(obj, build) not in rules:
            print(f"left from an earlier build: {os.path.relpath(obj, build)}")
            continue
        checked_objects += 1
        entry = by_object.get(obj)
        if entry is None:
            faults.append(f"no entry writes {os.path.relpath(obj, build)} (from {source})")
        elif os.path.normpath(entry["file"]) != source:
            faults.append(f"the entry for {os.path.relpath(obj, build)} names {entry['file']}, not {source}")

    # Objects without a depfile: CMake's assembly, which has its entry, and
    # what is not compiled from C++ or assembly (the Windows manifest).
    for obj in others:
        if obj not in by_object:
            print(f"not from a .cpp or .S file (no depfile, no entry): {os.path.relpath(obj, build)}")

    # The cross-compiled programs keep their objects in obj/NAME/; one source
    # of each is compiled again from its entry.
    checked = set()
    with tempfile.TemporaryDirectory() as scratch:
        for entry in entries:
            relative = os.path.relpath(entry["object"], build).split(os.sep)
            if "obj" not in relative:
                continue
            program = tuple(relative[: relative.index("obj") + 2])
            if program in checked:
                continue
            checked.add(program)
            arguments = list(entry["arguments"])
            arguments[arguments.index("-o") + 1] = os.path.join(scratch, "again.o")
            if "-MF" in arguments:
                arguments[arguments.index("-MF") + 1] = os.path.join(scratch, "again.d")
            run = subprocess.run(arguments, cwd=entry["directory"], capture_output=True, text=True)
            name = "/".join(program)
            if run.returncode != 0:
                faults.append(f"{name}: the entry for {entry['file']} does not compile:\n{run.stderr}")
            elif not filecmp(entry["object"], os.path.join(scratch, "again.o")):
                faults.append(f"{name}: the entry for {entry['file']} makes another object than the build's")
    if not checked_objects:
        faults.append("no object the build's rules name")
    for fault in faults:
        print(fault)
    if not faults:
        again = ", ".join("/".join(p) for p in sorted(checked)) or "no cross-compiled program in this build"
        print(f"{checked_objects} objects, each with its entry; compiled again alike: {again}")
    return 1 if faults else 0


def filecmp(a, b):
    with open(a, "rb") as fa, open(b, "rb") as fb:
        return fa.read() == fb.read()


def parses(build, sources, drivers):
    clangd = shutil.which("clangd")
    if clangd is None:
        print("clangd not found (apt-get install clangd): skipped")
        return 77
    files = {os.path.normpath(entry["file"]) for entry in load_entries(build)}
    status = 0
    for source in sources:
        if os.path.normpath(source) not in files:
            print(f"{source}: no entry")
            status = 1
            continue
        # Line 1 only for the editor's features: the parse is of the whole file.
        command = [clangd, f"--check={source}", "--check-lines=1", f"--compile-commands-dir={build}"]
        if drivers:
            command.append("--query-driver=" + ",".join(drivers))
        try:
            run = subprocess.run(command, capture_output=True, text=True, timeout=300)
        except subprocess.TimeoutExpired:
            print(f"{source}: clangd did not finish")
            status = 1
            continue
        errors = [line for line in run.stderr.splitlines() if line.startswith("E[")]
        if run.returncode != 0 or errors:
            print(f"{source}: clangd found errors (status {run.returncode}):")
            print("\n".join(errors) or run.stderr[-2000:])
            status = 1
        else:
            print(f"{source}: parsed")
    return status


def main(argv):
    build, mode, rest = os.path.abspath(argv[1]), argv[2], argv[3:]
    if mode == "names_every_source":
        return names_every_source(build)
    if mode == "parses":
        sources, drivers = (rest[: rest.index("--")], rest[rest.index("--") + 1 :]) if "--" in rest else (rest, [])
        return parses(build, sources, drivers)
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
