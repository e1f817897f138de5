#!/usr/bin/python3
"""Walks the AT-SPI tree of a running vorella, as a screen reader sees it,
and prints how many visible focusable objects it has and which have no name
(neither their own nor a "labelled by" relation). Exits 1 when any lacks one.
Run by tools/accessibility-dump.sh under a session bus; needs python3-pyatspi."""
import sys
import time

import pyatspi


def find_application(seconds):
    deadline = time.time() + seconds
    while time.time() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            application = desktop.getChildAtIndex(index)
            if application is not None and (application.name or "").lower() == "vorella":
                return application
        time.sleep(0.5)
    return None


def labelled_by(node):
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY and relation.getNTargets() > 0:
            return relation.getTarget(0).name or ""
    return ""


def walk(node, found):
    try:
        states = node.getState()
    except Exception:  # an object gone while walking
        return
    if states.contains(pyatspi.STATE_FOCUSABLE) and states.contains(pyatspi.STATE_SHOWING):
        name = (node.name or "").strip() or labelled_by(node).strip()
        found.append((node.getRoleName(), name, (node.description or "").strip()))
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is not None:
            walk(child, found)


def main():
    application = find_application(40)
    if application is None:
        print("vorella did not appear on the accessibility bus")
        return 2
    time.sleep(2)  # the first frame and the listing behind it
    found = []
    for index in range(application.childCount):
        walk(application.getChildAtIndex(index), found)
    unnamed = [role for role, name, _ in found if not name]
    described = sum(1 for _, _, description in found if description)
    print(f"visible focusable objects: {len(found)}; without a name: {len(unnamed)}; "
          f"with a description: {described}")
    for role in unnamed:
        print(f"  without a name: {role}")
    return 1 if unnamed else 0


if __name__ == "__main__":
    sys.exit(main())
