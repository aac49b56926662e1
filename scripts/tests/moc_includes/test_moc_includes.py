#!/usr/bin/env python3
"""The build's moc (tarvo-moc) skips the standard library's and the system's headers: its output must be
what moc writes when it reads every include folder, for a class whose code needs what Qt's headers
declare and for a sample of the app's own headers, with each target's own arguments."""

import glob
import json
import os
import subprocess
import sys
import tempfile
import unittest

BUILD, REAL_MOC, WRAPPER = sys.argv[1:4]
# Every header would take minutes of moc reading the whole system: one in this many, and each
# target's first, is enough to catch a rule that drops what moc needs.
SAMPLE_EVERY = 40
MACROS = ("Q_OBJECT", "Q_GADGET", "Q_NAMESPACE")

# Its signal's enum is registered for queued connections only when moc has read QAbstractSocket, and
# its property's type is included only when moc has read QTextCursor.
FIXTURE = """#pragma once
#include <QAbstractSocket>
#include <QObject>
#include <QTextCursor>
#include <string>
#include <boost/json.hpp>

class Fixture : public QObject {
    Q_OBJECT
    Q_PROPERTY(QTextCursor cursor READ cursor)
public:
    QTextCursor cursor() const;
    std::string name;
signals:
    void failed(QAbstractSocket::SocketError error);
};
"""


def targets():
    infos = []
    for path in sorted(glob.glob(os.path.join(BUILD, "**", "*_autogen.dir", "AutogenInfo.json"), recursive=True)):
        with open(path) as text:
            infos.append(json.load(text))
    return infos


def mocced_headers(info):
    """The target's headers that declare a class for moc, in the build's order."""
    headers = []
    for header, *_rest in info["HEADERS"]:
        with open(header) as text:
            if any(macro in text.read() for macro in MACROS):
                headers.append(header)
    return headers


def arguments(info):
    predefs = info["MOC_PREDEFS_FILE"]
    if not os.path.exists(predefs):
        raise AssertionError(f"{predefs} is missing: build the app before this test")
    return (["-D" + name for name in info["MOC_DEFINITIONS"]] + ["-I" + folder for folder in info["MOC_INCLUDES"]]
            + info["MOC_OPTIONS"] + ["--include", predefs])


def moc(program, args, header, out):
    if os.path.exists(out):
        os.remove(out)
    subprocess.run([program, *args, "-o", out, header], check=True)
    with open(out) as text:
        return text.read()


class MocIncludes(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.infos = targets()
        self.assertTrue(self.infos, f"no AUTOMOC target in {BUILD}")

    def tearDown(self):
        self.folder.cleanup()

    def both(self, args, header):
        full = moc(REAL_MOC, args, header, os.path.join(self.folder.name, "full.cpp"))
        skipped = moc(WRAPPER, args, header, os.path.join(self.folder.name, "skipped.cpp"))
        return full, skipped

    def test_what_qt_declares_is_still_read(self):
        header = os.path.join(self.folder.name, "Fixture.h")
        with open(header, "w") as text:
            text.write(FIXTURE)
        views = next(info for info in self.infos if "TarvoZezuzozViews_autogen" in info["INCLUDE_DIR"])
        full, skipped = self.both(arguments(views), header)
        self.assertEqual(skipped, full)
        self.assertIn("QMetaType::fromType< QAbstractSocket::SocketError >", skipped)
        self.assertIn("#include <QtGui/qtextcursor.h>", skipped)

    def test_the_apps_headers_come_out_the_same(self):
        checked = 0
        for info in self.infos:
            args = arguments(info)
            for index, header in enumerate(mocced_headers(info)):
                if index % SAMPLE_EVERY:
                    continue
                with self.subTest(header=header):
                    full, skipped = self.both(args, header)
                    self.assertEqual(skipped, full)
                checked += 1
        self.assertGreater(checked, 5)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
