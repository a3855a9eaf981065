"""Builds the extension _zel, the module and the codec library with the
project's CMake (the folder above this one) and puts all three in the package.

Environment: ZEL_SOURCE_DIR, the project's root when this folder was copied
away from it; ZEL_CMAKE_BUILD_DIR, the CMake build folder (default: one in
python/build, kept, so a second install builds only what changed); ZEL_JOBS,
parallel build jobs; ZEL_WARNINGS_AS_ERRORS=1, warnings as errors (as the
test command builds); CMAKE, the cmake to run."""

import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

HERE = Path(__file__).resolve().parent
ROOT = Path(os.environ.get("ZEL_SOURCE_DIR", HERE.parent)).resolve()
LIBRARIES = ("zelimport.so", "libzelcodec.so")


def project_version():
    text = (ROOT / "CMakeLists.txt").read_text()
    found = re.search(r"project\(\s*zel_import\s+VERSION\s+([0-9.]+)", text)
    if not found:
        sys.exit("setup.py: no project version in %s/CMakeLists.txt" % ROOT)
    return found.group(1)


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        if not (ROOT / "python" / "CMakeLists.txt").is_file():
            sys.exit("setup.py: the project's sources are not at %s (set ZEL_SOURCE_DIR)" % ROOT)
        cmake = os.environ.get("CMAKE", "cmake")
        build = Path(os.environ.get("ZEL_CMAKE_BUILD_DIR") or Path(self.build_temp) / "cmake").resolve()
        target = Path(self.get_ext_fullpath(ext.name)).resolve().parent
        jobs = os.environ.get("ZEL_JOBS", str(os.cpu_count() or 1))
        generator = ["-G", "Ninja"] if shutil.which("ninja") else []
        subprocess.check_call([
            cmake, "-S", str(ROOT), "-B", str(build), *generator,
            "-DCMAKE_BUILD_TYPE=Release", "-DBUILD_TESTING=OFF", "-DZEL_BENCH=OFF",
            "-DZEL_PYTHON=ON",
            "-DZEL_WARNINGS_AS_ERRORS=" + ("ON" if os.environ.get("ZEL_WARNINGS_AS_ERRORS") == "1" else "OFF"),
            "-DPython3_EXECUTABLE=" + sys.executable])
        subprocess.check_call([cmake, "--build", str(build), "-j", jobs, "--target", "_zel"])
        target.mkdir(parents=True, exist_ok=True)
        built = build / "bin"
        for name in (Path(self.get_ext_fullpath(ext.name)).name,) + LIBRARIES:
            shutil.copy2(built / name, target / name)


setup(
    version=project_version(),
    ext_modules=[Extension("zel._zel", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    zip_safe=False,
)
