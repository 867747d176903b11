# The layer check on a small tree: which includes it refuses and which it lets through.
import json
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from check_layers import Checker  # noqa: E402


def check(files, sources):
    """files: path -> text; sources: path -> include dirs (relative), as compiled."""
    with tempfile.TemporaryDirectory() as root:
        root = os.path.realpath(root)
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as f:
                f.write(text)
        build = os.path.join(root, "build")
        os.makedirs(build)
        entries = [{"directory": build, "file": os.path.join(root, source),
                    "command": "c++ " + " ".join("-I" + os.path.join(root, d) for d in dirs) + " -c x.cpp"}
                   for source, dirs in sources.items()]
        with open(os.path.join(build, "compile_commands.json"), "w") as f:
            json.dump(entries, f)
        return [fault.split(":")[0] for fault in Checker(root, build).run()]


class LayerCheck(unittest.TestCase):
    def test_includes_by_layer(self):
        headers = {
            "platform/include/windef.h": "",
            "platform/internal/dialog.h": '#include "windef.h"\n',
            "skin/model/doc.h": "#include <windef.h>\n",
            "host/contract/route.h": "#include <windef.h>\n",
            "host/host_window.h": '#include "route.h"\n',
            "mediums/common/route_send.h": '#include "route.h"\n',
            "mediums/a/settings.h": "",
            "mediums/b/settings.h": "",
            "outside/talk_test_hooks.h": "",
            "components/list/list_test_hooks.h": "",
            "components/list/list_window.h": "",
            "buddy/tests/buddy_program.h": '#include "list_test_hooks.h"\n',
        }
        all_dirs = ["platform/include", "platform", "skin", "host/contract", "host", "mediums/common", "outside"]
        cases = [
            # (source, its text, extra include dirs, refused)
            ("skin/model/doc.cpp", '#include "model/doc.h"\n#include "internal/dialog.h"\n', [], True),
            ("platform/user/dialog.cpp", '#include "internal/dialog.h"\n', [], False),
            ("skin/widgets/button.cpp", '#include "route.h"\n', [], True),
            ("components/list/list.cpp", '#include "route.h"\n#include "model/doc.h"\n', [], False),
            ("components/list/exports.cpp", '#include "host_window.h"\n', [], True),
            ("components/list/tests/dll_test.cpp", '#include "host_window.h"\n#include "talk_test_hooks.h"\n', [],
             False),
            ("mediums/a/core.cpp", '#include "route_send.h"\n#include "settings.h"\n', ["mediums/a"], False),
            # One name in two mediums: the include path decides which is meant.
            ("mediums/a/tests/settings_test.cpp", '#include "settings.h"\n', ["mediums/a", "mediums/b"], False),
            ("mediums/a/tests/other_test.cpp", '#include "settings.h"\n', ["mediums/b", "mediums/a"], True),
            # Tests share other folders' test support and test hooks, but nothing else of theirs.
            ("mediums/a/tests/buddy_list_test.cpp", '#include "buddy_program.h"\n',
             ["buddy/tests", "components/list"], False),
            ("buddy/tests/rows_test.cpp", '#include "list_window.h"\n', ["components/list"], True),
            ("buddy/rows.cpp", '#include "list_test_hooks.h"\n', ["components/list"], True),
            ("host/contract/route.cpp", '#include "host_window.h"\n', [], True),
            ("lib/ptr_list/ptr_list.cpp", '#include "model/doc.h"\n', [], True),
        ]
        files = dict(headers)
        files.update({source: text for source, text, _, _ in cases})
        refused = check(files, {source: all_dirs + extra for source, _, extra, _ in cases})
        for source, _, _, expected in cases:
            with self.subTest(source=source):
                self.assertEqual(source in refused, expected)

    def test_a_fault_in_a_shared_header_is_reported_at_the_header(self):
        files = {
            "host/contract/route.h": "",
            "skin/widgets/owner.h": '#include "route.h"\n',
            "host/main.cpp": '#include "widgets/owner.h"\n',
        }
        self.assertEqual(check(files, {"host/main.cpp": ["skin", "host/contract"]}), ["skin/widgets/owner.h"])


if __name__ == "__main__":
    unittest.main()
