import re
import subprocess
import sys

import zel
from conftest import ROOT, SAMPLE_FILES


def test_version_is_the_projects():
    project = re.search(r"project\(\s*zel_import\s+VERSION\s+([0-9.]+)",
                        (ROOT / "CMakeLists.txt").read_text()).group(1)
    assert zel.__version__ == project


def test_import_loads_no_module_until_the_first_call():
    # What a worker process repeats when it unpickles a call.
    script = (
        "import sys, zel\n"
        "maps = lambda: open('/proc/self/maps').read()\n"
        "before = 'zelimport.so' in maps()\n"
        "zel.info(sys.argv[1])\n"
        "print(before, 'zelimport.so' in maps())\n")
    done = subprocess.run([sys.executable, "-c", script, str(SAMPLE_FILES[0])],
                          capture_output=True, text=True, check=True)
    assert done.stdout.split() == ["False", "True"]


def test_zel_module_names_another_module(monkeypatch, zelhost):
    # zelhost's own, beside it, with its codec library.
    expected, _ = zel.read(SAMPLE_FILES[0])
    other = zelhost.parent.resolve() / "zelimport.so"
    monkeypatch.setenv("ZEL_MODULE", str(other))
    data, _ = zel.read(SAMPLE_FILES[0])
    assert (data == expected).all()
    assert str(other) in open("/proc/self/maps").read()
