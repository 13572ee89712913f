#!/usr/bin/env python3
"""Keeps the includes of the tree to the library graph written in README.md.

The table under "## Libraries" in README.md is the graph: each row names a
library, the folders it builds (a folder belongs to the row that names its
longest prefix) and the libraries it builds on. A file may include headers of
its own library and of every library its library builds on, directly or
through others. Tests mirror Source (Tests/Orvex/Math belongs to the library
of Source/Orvex/Math), so a test includes only what its library may.

Fails, naming the file and line, when an include crosses the graph the wrong
way, when a file sits in a folder that no row names, or when the table itself
is broken (an unknown library, a cycle, a folder that does not exist).

Usage: check-layering.py [--root <project folder>]
"""

import argparse
import os
import re
import sys

TABLE_HEADING = "## Libraries"
# Test folders that mirror no Source folder: shared helpers, fuzz targets and
# fixtures link or read several libraries on purpose.
SHARED_TEST_FOLDERS = ("Tests/Support", "Tests/Fuzz", "Tests/Data")
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".c")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
TICKED = re.compile(r"`([^`]+)`")


class LayeringError(Exception):
    pass


def read_table(readme_path):
    """Returns {library: (folders, builds_on)} from the README's table."""
    try:
        with open(readme_path, encoding="utf-8") as readme:
            lines = readme.read().splitlines()
    except OSError as error:
        raise LayeringError(f"cannot read {readme_path}: {error}")
    try:
        start = lines.index(TABLE_HEADING)
    except ValueError:
        raise LayeringError(f'{readme_path} has no "{TABLE_HEADING}" section with the library table')

    table_lines = []
    for line in lines[start + 1 :]:
        if line.startswith("|"):
            table_lines.append(line)
        elif table_lines:
            break
    if len(table_lines) < 3:
        raise LayeringError(f"the library table in {readme_path} has no rows")
    header = [cell.strip().lower() for cell in table_lines[0].strip("|").split("|")]
    try:
        library_column = header.index("library")
        folders_column = header.index("folders")
        builds_on_column = header.index("builds on")
    except ValueError:
        raise LayeringError(
            f'the library table in {readme_path} needs the columns "library", "folders" and "builds on"'
        )

    libraries = {}
    for line in table_lines[2:]:
        cells = [cell.strip() for cell in line.strip("|").split("|")]
        if len(cells) != len(header):
            raise LayeringError(f"library table row has {len(cells)} cells, not {len(header)}: {line}")
        names = TICKED.findall(cells[library_column])
        if len(names) != 1:
            raise LayeringError(f"library table row must name one library in backticks: {line}")
        name = names[0]
        if name in libraries:
            raise LayeringError(f"library {name} has two rows in the library table")
        folders = [folder.rstrip("/") for folder in TICKED.findall(cells[folders_column])]
        if not folders:
            raise LayeringError(f"library {name} names no folder in the library table")
        libraries[name] = (folders, TICKED.findall(cells[builds_on_column]))
    return libraries


def closures(libraries):
    """Returns {library: every library it builds on, directly or not}."""
    for name, (_, builds_on) in libraries.items():
        for dependency in builds_on:
            if dependency not in libraries:
                raise LayeringError(f"library {name} builds on {dependency}, which has no row in the library table")

    result = {}

    def visit(name, path):
        if name in result:
            return result[name]
        if name in path:
            cycle = " -> ".join(path[path.index(name) :] + [name])
            raise LayeringError(f"the library table has a cycle: {cycle}")
        reached = set()
        for dependency in libraries[name][1]:
            reached.add(dependency)
            reached |= visit(dependency, path + [name])
        result[name] = reached
        return reached

    for name in libraries:
        visit(name, [])
    return result


class FolderMap:
    def __init__(self, libraries, root):
        self.owners = {}
        for name, (folders, _) in libraries.items():
            for folder in folders:
                if folder in self.owners:
                    raise LayeringError(f"folder {folder} is named by both {self.owners[folder]} and {name}")
                if not os.path.isdir(os.path.join(root, folder)):
                    raise LayeringError(f"folder {folder} of library {name} does not exist")
                self.owners[folder] = name

    def owner(self, path):
        """The library whose folder is the longest prefix of path, or None."""
        best = None
        for folder, name in self.owners.items():
            if path == folder or path.startswith(folder + "/"):
                if best is None or len(folder) > len(best[0]):
                    best = (folder, name)
        return best[1] if best else None


def files_under(root, top):
    for folder, _, names in os.walk(os.path.join(root, top)):
        for file_name in sorted(names):
            if file_name.endswith(SOURCE_SUFFIXES):
                yield os.path.relpath(os.path.join(folder, file_name), root).replace(os.sep, "/")


def resolve(root, including, included):
    """The project path of an included file, or None (system or generated)."""
    candidates = [
        os.path.join(os.path.dirname(including), included),
        os.path.join("Source", included),
        os.path.join("Tests", included),
    ]
    for candidate in candidates:
        if os.path.isfile(os.path.join(root, candidate)):
            return os.path.normpath(candidate).replace(os.sep, "/")
    return None


def check(root):
    libraries = read_table(os.path.join(root, "README.md"))
    reachable = closures(libraries)
    folders = FolderMap(libraries, root)

    # Each file with the Source path whose library it belongs to.
    files = [(path, path) for path in files_under(root, "Source")]
    files += [
        (path, "Source/" + path[len("Tests/") :])
        for path in files_under(root, "Tests")
        if not path.startswith(SHARED_TEST_FOLDERS)
    ]
    problems = []
    checked = []
    for path, owned_as in files:
        owner = folders.owner(owned_as)
        if owner is None:
            problems.append(
                f"{path}: folder {os.path.dirname(owned_as)} belongs to no library; "
                f'add it to a row of the "{TABLE_HEADING}" table in README.md'
            )
            continue
        checked.append((path, owner))

    for path, owner in checked:
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
            for number, line in enumerate(source, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = resolve(root, path, match.group(1))
                if target is None or not target.startswith("Source/"):
                    continue
                target_owner = folders.owner(target)
                if target_owner is None or target_owner == owner or target_owner in reachable[owner]:
                    continue
                problems.append(
                    f"{path}:{number}: includes {match.group(1)} of {target_owner}, "
                    f"but {owner} does not build on {target_owner} (README.md library table)"
                )
    return problems, len(checked)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    arguments = parser.parse_args()
    root = os.path.abspath(arguments.root)
    try:
        problems, count = check(root)
    except LayeringError as error:
        print(f"layering check: {error}", file=sys.stderr)
        return 1
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        print(f"layering check: {len(problems)} problem(s)", file=sys.stderr)
        return 1
    print(f"layering check: {count} files keep to the library graph")
    return 0


if __name__ == "__main__":
    sys.exit(main())
