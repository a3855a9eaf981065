"""ZEL sound files as numpy arrays.

    data, samplerate = zel.read("speech.zel")            # float64, mono: 1-D
    for block in zel.blocks("long.zel", blocksize=4096):  # flat memory
        ...
    zel.write("out.zel", data, samplerate, codec="ima")

Each import is one call into native code: the package is a host over the
import module and its codec library (installed beside this file, or the
module named by ZEL_MODULE), which runs the whole delivery in C++ with the
GIL released, into an array made once at its final size. The module takes one
call at a time, so the package holds a lock around each of its calls; threads
wait for each other there. For parallel work use processes (see
docs/python.md).
"""

import os
import tempfile
import warnings

import numpy as np

from . import _zel

__all__ = ["read", "info", "blocks", "write", "Info", "ZelError", "TruncatedWarning",
           "__version__"]

__version__ = _zel.__version__


class ZelError(Exception):
    """The module refused a file, or the host could not do what was asked.

    str(error) is zelhost's line for it ("x.zel: not a RIFF/WAVE file:
    ErrEndOfData (0x80040054)"); code is the module's or the host's result
    code, 0 where there is none.
    """

    def __init__(self, message, code=0):
        super().__init__(message)
        self.code = code


class ZelFileNotFoundError(FileNotFoundError, ZelError):
    """A file that is not there: a FileNotFoundError and a ZelError."""


class ZelPermissionError(PermissionError, ZelError):
    """A file that may not be read: a PermissionError and a ZelError."""


class ZelIsADirectoryError(IsADirectoryError, ZelError):
    """A folder where a file was expected: an IsADirectoryError and a ZelError."""


class TruncatedWarning(UserWarning):
    """The file is cut short: its data chunk runs past its end. What it holds is
    given."""


# The kinds _zel.Failure carries, in the order of its FailureKind.
_KINDS = (ZelError, ZelFileNotFoundError, ZelPermissionError, ZelIsADirectoryError, ValueError)

_DTYPES = {"float64": 0, "float32": 1, "int16": 2, "int32": 3}
_CODINGS = {np.dtype("int16"): 0, np.dtype("int32"): 1, np.dtype("float32"): 2,
            np.dtype("float64"): 3}
_CODECS = ("ima", "ulaw", "alaw", "pcm16", "pcm8")
_MODULE_FILE = "zelimport.so"


def _module_path():
    given = os.environ.get("ZEL_MODULE")
    if given:
        return os.fsencode(os.path.abspath(given))
    return os.fsencode(os.path.join(os.path.dirname(os.path.abspath(__file__)), _MODULE_FILE))


def _raise(failure):
    kind, code, message = failure.args
    cls = _KINDS[kind] if 0 <= kind < len(_KINDS) else ZelError
    if cls is ValueError:
        raise ValueError(message) from None
    if issubclass(cls, OSError):
        # One argument, so that str() is zelhost's line, as for a ZelError.
        error = cls(message)
        error.code = code
        raise error from None
    raise cls(message, code) from None


def _form(dtype):
    try:
        return _DTYPES[np.dtype(dtype).name]
    except (TypeError, KeyError):
        raise ValueError("dtype must be one of float64, float32, int16, int32, not %r"
                         % (dtype,)) from None


class _Input:
    """A file as the module reads it: a path as it is; bytes, or a binary file
    object read from where it stands, copied to a temporary file first (the
    module seeks), which goes when the read is done."""

    def __init__(self, file):
        self._temporary = None
        if isinstance(file, (str, os.PathLike)):
            self.path = os.fsencode(os.fspath(file))
            self.name = os.fsencode(os.fspath(file))
            return
        if isinstance(file, (bytes, bytearray, memoryview)):
            self.name = b"<bytes>"
            self._spool(lambda out: out.write(file))
            return
        if hasattr(file, "read"):
            name = getattr(file, "name", None)
            self.name = os.fsencode(name) if isinstance(name, (str, bytes)) else b"<file object>"
            self._spool(lambda out: _copy(file, out))
            return
        raise TypeError("file must be a path, bytes or a binary file object, not %s"
                        % type(file).__name__)

    def _spool(self, fill):
        handle, path = tempfile.mkstemp(prefix="zel-", suffix=".zel")
        self._temporary = path
        try:
            with os.fdopen(handle, "wb") as out:
                fill(out)
        except BaseException:
            self.close()
            raise
        self.path = os.fsencode(path)

    def close(self):
        if self._temporary is not None:
            os.unlink(self._temporary)
            self._temporary = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def _copy(source, out):
    while True:
        chunk = source.read(1 << 20)
        if not chunk:
            return
        if isinstance(chunk, str):
            raise TypeError("the file object must be opened in binary mode")
        out.write(chunk)


def _warn_truncated(truncation, name, stacklevel):
    if truncation is not None:
        warnings.warn(TruncatedWarning("%s: %s" % (os.fsdecode(name), truncation)),
                      stacklevel=stacklevel + 1)


def _shape(data, channels, always_2d):
    if channels == 1 and not always_2d:
        return data
    return data.reshape(-1, channels)


def read(file, frames=-1, start=0, stop=None, dtype="float64", always_2d=False):
    """The sound of a ZEL file: (data, samplerate).

    file: a path, an os.PathLike, the file's contents as bytes, or a binary
    file object. data has dtype float64, float32 (full scale at +-1.0: a 16-bit
    sample over 32768), int16 or int32 (the sample in the top 16 bits); a mono
    file gives a 1-D array unless always_2d, others (frames, channels).
    start and stop choose frames [start, stop) (negative: from the end);
    frames >= 0 reads that many from start instead of up to stop.
    A file cut short gives what it holds, with a TruncatedWarning.
    """
    form = _form(dtype)
    if frames is None:
        frames = -1
    frames, start = int(frames), int(start)
    has_stop = stop is not None
    with _Input(file) as source:
        try:
            array, filled, rate, channels, truncation = _zel.read(
                source.path, source.name, _module_path(), form, start, has_stop,
                int(stop) if has_stop else 0, frames)
        except _zel.Failure as failure:
            _raise(failure)
    _warn_truncated(truncation, source.name, 2)
    if filled != array.size:
        array = array[:filled - filled % channels]
    return _shape(array, channels, always_2d), rate


class Info:
    """What the header step tells of a file: every field of zelhost info --json
    under its name (file, codec, format_tag, channels, sample_rate, ...,
    truncated, held_data_size, held_duration_seconds), with the names Python's
    sound readers use beside them: samplerate, frames (what the header
    announces), duration (seconds), held_frames (what the file holds)."""

    def __init__(self, fields, held_frames):
        self._fields = dict(fields)
        for key, value in fields:
            setattr(self, key, value)
        self.samplerate = self.sample_rate
        self.frames = self.frame_count
        self.duration = self.duration_seconds
        self.held_frames = held_frames

    def as_dict(self):
        """The fields of zelhost info --json, in its order."""
        return dict(self._fields)

    def __repr__(self):
        return "zel.Info(%s)" % ", ".join("%s=%r" % item for item in self._fields.items())


def _value(text, numeric):
    if not numeric:
        return text
    if text in ("true", "false"):
        return text == "true"
    return float(text) if "." in text else int(text)


def info(file):
    """An Info of the file's header, as zelhost info gives it; a file cut short
    gives a TruncatedWarning, and truncated, held_frames say what it holds."""
    with _Input(file) as source:
        try:
            fields, truncation = _zel.info(source.path, source.name, _module_path())
        except _zel.Failure as failure:
            _raise(failure)
    _warn_truncated(truncation, source.name, 2)
    fields = [(k, _value(v, n)) for k, v, n in fields]
    values = dict(fields)
    bits, channels = values["bits_per_sample"], values["channels"]
    # Each codec gives one sample for each bits_per_sample bits of its data.
    held = values["held_data_size"] * 8 // bits // channels if bits and channels else 0
    return Info(fields, held)


def blocks(file, blocksize=65536, overlap=0, dtype="float64", frames=-1, start=0,
           always_2d=False):
    """The sound in blocks of blocksize frames (the last may be shorter), each
    overlap frames into the one before; memory stays flat whatever the file's
    size. An iterator; close() ends the import early (leaving the loop does
    too, once the iterator is gone)."""
    blocksize, overlap = int(blocksize), int(overlap)
    if blocksize <= 0:
        raise ValueError("blocksize must be at least 1")
    if not 0 <= overlap < blocksize:
        raise ValueError("overlap must be at least 0 and less than blocksize")
    return _Blocks(file, blocksize, overlap, _form(dtype), -1 if frames is None else int(frames),
                   int(start), always_2d)


class _Blocks:
    def __init__(self, file, blocksize, overlap, form, frames, start, always_2d):
        self._source = _Input(file)
        self._handle = None
        try:
            self._handle, self.samplerate, self.channels, self.frames, truncation = (
                _zel.blocks_open(self._source.path, self._source.name, _module_path(), form,
                                 start, frames))
        except _zel.Failure as failure:
            self._source.close()
            _raise(failure)
        _warn_truncated(truncation, self._source.name, 3)
        self._step = blocksize - overlap
        self._overlap = overlap
        self._always_2d = always_2d
        self._tail = None
        self._done = False

    def __iter__(self):
        return self

    def _next_frames(self, count):
        try:
            array, filled = _zel.blocks_read(self._handle, count)
        except _zel.Failure as failure:
            self.close()
            _raise(failure)
        return array if filled == array.size else array[:filled - filled % self.channels]

    def __next__(self):
        if self._done:
            raise StopIteration
        # The first block reads all its frames; each after it only those past
        # the overlap, which it takes from the block before.
        first = self._tail is None
        wanted = self._step + (self._overlap if first else 0)
        fresh = self._next_frames(wanted)
        if fresh.size == 0:
            self.close()
            raise StopIteration
        block = fresh if first or self._overlap == 0 else np.concatenate((self._tail, fresh))
        self._tail = block[block.size - self._overlap * self.channels:].copy()
        if fresh.size < wanted * self.channels:
            self.close()  # the sound has ended
        return _shape(block, self.channels, self._always_2d)

    def close(self):
        """Ends the import and gives back what it holds."""
        self._done = True
        if self._handle is not None:
            _zel.blocks_close(self._handle)
            self._handle = None
        self._source.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def __del__(self):
        try:
            self.close()
        except Exception:
            pass


def write(file, data, samplerate, codec="ima"):
    """Writes data as a ZEL file, as zelhost encode writes it from a WAV file of
    the same samples: codec is ima (the speech codec, mono only), ulaw, alaw,
    pcm16 or pcm8. data: int16, int32 or float (full scale +-1.0) samples, 1-D
    for mono or (frames, channels); wider samples are rounded to the nearest
    16-bit step and clipped. What zelhost refuses (coded sound above 44100 Hz,
    stereo to ima, more than two channels) raises ValueError before anything
    is written. file: a path (written under a temporary name and renamed when
    complete) or a binary file object."""
    codec = str(codec).lower()
    if codec not in _CODECS:
        raise ValueError("unknown codec %s (ima, ulaw, alaw, pcm16 or pcm8)" % codec)
    array = np.asarray(data)
    if array.dtype.kind == "f" and array.dtype not in _CODINGS:
        array = array.astype(np.float64)
    if array.dtype not in _CODINGS:
        raise ValueError("data must hold int16, int32, float32 or float64 samples, not %s"
                         % array.dtype)
    if array.ndim == 1:
        array = array.reshape(-1, 1)
    if array.ndim != 2 or array.shape[1] == 0:
        raise ValueError("data must be 1-D (mono) or (frames, channels)")
    rate = int(samplerate)
    if rate <= 0 or rate > 0xFFFFFFFF:
        raise ValueError("samplerate must be a positive number of frames a second")
    array = np.ascontiguousarray(array, dtype=array.dtype.newbyteorder("<"))
    try:
        encoded = _zel.encode(array.reshape(-1).view(np.uint8), _CODINGS[np.dtype(array.dtype.name)],
                              array.shape[0], array.shape[1], rate, codec)
    except _zel.Failure as failure:
        _raise(failure)
    if hasattr(file, "write"):
        file.write(encoded)
        return
    _write_file(os.fspath(file), encoded)


def _write_file(path, encoded):
    # Through links to their target; complete or not at all.
    target = os.path.realpath(path)
    folder = os.path.dirname(target) or "."
    mode = None
    try:
        mode = os.stat(target).st_mode & 0o7777
    except FileNotFoundError:
        pass
    if mode is not None and not os.path.isfile(target):
        with open(target, "wb") as out:  # a device or a pipe: written straight
            out.write(encoded)
        return
    handle, temporary = tempfile.mkstemp(prefix="." + os.path.basename(target)[:40] + ".",
                                         suffix=".part", dir=folder)
    try:
        with os.fdopen(handle, "wb") as out:
            out.write(encoded)
        os.chmod(temporary, mode if mode is not None else 0o666 & ~_umask())
        os.replace(temporary, target)
    except BaseException:
        try:
            os.unlink(temporary)
        except FileNotFoundError:
            pass
        raise


def _umask():
    mask = os.umask(0)
    os.umask(mask)
    return mask
