#!/usr/bin/python3
# Prints, as JSON lines, the accessible tree a screen reader finds for the
# process named by the first argument: each node's role, name and the roles
# above it. Prints nothing when no such application is on the bus.
import json
import sys

import gi

gi.require_version('Atspi', '2.0')
from gi.repository import Atspi, GLib  # noqa: E402

pid = int(sys.argv[1])


def application():
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except GLib.Error:
            pass
    return None


def walk(node, above):
    try:
        role, name = node.get_role_name(), node.get_name() or ''
        count = node.get_child_count()
    except GLib.Error:
        return  # gone while read: the page changed under the walk
    print(json.dumps({'role': role, 'name': name, 'above': above}))
    for i in range(min(count, 5000)):
        try:
            child = node.get_child_at_index(i)
        except GLib.Error:
            continue
        if child is not None:
            walk(child, above + [role])


app = application()
if app is not None:
    walk(app, [])
