#!/usr/bin/env python3
"""Which file of console/ calls which, from the symbols of its objects.

Usage: console_calls.py NM OBJECT...

A file calls another when its object needs a symbol that the other's object
defines (a function or a variable, weak definitions of inline code left
out). Prints each file with the files it calls, and fails when a file calls,
directly or through others, a file that calls it back.
"""
import os
import subprocess
import sys


def unit(path):
    name = os.path.basename(path)
    for ext in (".o", ".obj"):
        if name.endswith(ext):
            name = name[: -len(ext)]
    return name


def main():
    nm, objects = sys.argv[1], sys.argv[2:]
    defined = {}
    needed = {}
    for obj in objects:
        name = unit(obj)
        needed[name] = set()
        out = subprocess.run([nm, "-P", obj], check=True, capture_output=True, text=True).stdout
        for line in out.splitlines():
            fields = line.split()
            if len(fields) < 2:
                continue
            symbol, kind = fields[0], fields[1]
            if kind == "U":
                needed[name].add(symbol)
            elif kind in "TDBRC":
                defined[symbol] = name
    calls = {
        name: sorted({defined[s] for s in symbols if s in defined and defined[s] != name})
        for name, symbols in needed.items()
    }
    for name in sorted(calls):
        print(f"{name} -> {', '.join(calls[name]) or '(none of console/)'}")

    # A cycle: a depth-first walk that meets a file still on its path.
    state = {}
    path = []

    def walk(name):
        state[name] = "open"
        path.append(name)
        for callee in calls[name]:
            if state.get(callee) == "open":
                return path[path.index(callee):] + [callee]
            if callee not in state:
                found = walk(callee)
                if found:
                    return found
        path.pop()
        state[name] = "done"
        return None

    for name in sorted(calls):
        if name not in state:
            cycle = walk(name)
            if cycle:
                print("a file calls back a file that calls it: " + " -> ".join(cycle))
                return 1
    if not any(calls.values()):
        print("no calls found: the objects' symbols were not read")
        return 1
    print(f"no cycle among {len(calls)} files")
    return 0


if __name__ == "__main__":
    sys.exit(main())
