// _zel: the native side of the package. Each call runs one step in C++ with
// the GIL released and the module lock held: a whole import into an array
// made once at its final size, the header step, the next block of a blocks()
// iterator, or an encode. Failures come back as _zel.Failure(kind, code,
// message), which the package's face turns into the exceptions it documents.
#define PY_SSIZE_T_CLEAN
#include <Python.h>
#include <numpy/arrayobject.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "encode.h"
#include "failure.h"
#include "import_run.h"
#include "session_box.h"
#include <zel/version.h>

namespace zel::python {
namespace {

// Created by PyInit__zel before a method can run; Raise relies on the reference kept here.
PyObject* failureType = nullptr;

// The GIL given up while the native work runs, and taken back for what must
// touch Python (an array's allocation) and at the end.
class Gil {
 public:
  // The calling thread must hold the GIL here, and may touch no Python object until Take.
  void Release() { state_ = PyEval_SaveThread(); }
  void Take() {
    PyEval_RestoreThread(state_);
    state_ = nullptr;
  }
  // Restores the GIL only if it is still given up, so an exception that skips Take cannot carry
  // the thread back to Python without it. Take clears state_ to keep this from restoring twice.
  ~Gil() {
    if (state_ != nullptr) PyEval_RestoreThread(state_);
  }

 private:
  PyThreadState* state_ = nullptr;
};

// Uses Python's filesystem encoding and its error handler, since messages and fields may carry the
// user's file name. Gives nullptr with an exception set when decoding fails.
PyObject* Text(const std::string& s) {
  return PyUnicode_DecodeFSDefaultAndSize(s.data(), static_cast<Py_ssize_t>(s.size()));
}

// Sets _zel.Failure with the tuple as its arguments and gives nullptr, so a caller can return the
// result directly. The N in the format hands message over to the tuple, which is why only args is
// released. Needs the GIL.
PyObject* Raise(const Failure& f) {
  PyObject* message = Text(f.message);
  if (message == nullptr) return nullptr;
  PyObject* args = Py_BuildValue("(ikN)", static_cast<int>(f.kind), static_cast<unsigned long>(f.code),
                                 message);
  if (args != nullptr) {
    PyErr_SetObject(failureType, args);
    Py_DECREF(args);
  }
  return nullptr;
}

// Runs body, which may throw Failure or run out of memory, into *failure.
template <class F>
void Catching(std::optional<Failure>* failure, F&& body) {
  // bad_alloc derives from std::exception, so its handler must stand first to keep its own code.
  // The handlers touch no Python object, as body may fail without the GIL; the caller raises
  // *failure after taking it back.
  try {
    body();
  } catch (const Failure& f) {
    *failure = f;
  } catch (const std::bad_alloc&) {
    *failure = Failure{FailureKind::Zel, ErrOutOfMemory, "out of memory"};
  } catch (const std::exception& e) {
    *failure = Failure{FailureKind::Zel, 0, std::string("internal error: ") + e.what()};
  }
}

int NumpyType(SampleForm form) {
  switch (form) {
    case SampleForm::Float64: return NPY_FLOAT64;
    case SampleForm::Float32: return NPY_FLOAT32;
    case SampleForm::Int16: return NPY_INT16;
    case SampleForm::Int32: return NPY_INT32;
  }
  return NPY_FLOAT64;
}

bool FormOf(int code, SampleForm* form) {
  // Tested before the cast, and by callers before they give up the GIL, because setting the error
  // needs it.
  if (code < 0 || code > 3) {
    PyErr_SetString(PyExc_ValueError, "unknown sample form");
    return false;
  }
  *form = static_cast<SampleForm>(code);
  return true;
}

PyObject* FieldList(const SoundFacts& facts) {
  PyObject* list = PyList_New(0);
  for (const tool::Field& f : facts.fields) {
    PyObject* key = Text(f.key);
    PyObject* value = Text(f.value);
    PyObject* item = key && value ? Py_BuildValue("(NNO)", key, value, f.numeric ? Py_True : Py_False)
                                  : nullptr;
    // A list that could not be made is noticed here at the first field; with no fields the null is
    // simply returned below.
    if (item == nullptr || list == nullptr || PyList_Append(list, item) != 0) {
      Py_XDECREF(item);
      Py_XDECREF(list);
      return nullptr;
    }
    // PyList_Append took a reference of its own, so this one must go.
    Py_DECREF(item);
  }
  return list;
}

PyObject* TruncationOf(const SoundFacts& facts) {
  if (facts.truncation.empty()) Py_RETURN_NONE;
  return Text(facts.truncation);
}

// read(path, name, module, form, start, has_stop, stop, frames)
//   -> (array of frames * channels samples, samples filled, rate, channels,
//       truncation or None)
PyObject* Read(PyObject*, PyObject* args) {
  const char *path, *name, *module;
  int formCode, hasStop;
  long long start, stop, frames;
  // The y arguments are bytes with no null inside, so path and name arrive undecoded. stop counts
  // only when hasStop is set, and a negative frames means no limit.
  if (!PyArg_ParseTuple(args, "yyyiLpLL", &path, &name, &module, &formCode, &start, &hasStop, &stop,
                        &frames))
    return nullptr;
  SampleForm form;
  if (!FormOf(formCode, &form)) return nullptr;
  std::optional<Failure> failure;
  PyObject* array = nullptr;
  size_t filled = 0;
  SoundFacts facts;
  Gil gil;
  // The GIL goes before the module lock is waited for. The other order could deadlock: the lock's
  // holder retakes the GIL below to make its array, and could not while a waiter kept it.
  gil.Release();
  {
    std::lock_guard<std::mutex> lock(ModuleLock());
    Catching(&failure, [&] {
      auto session = TheSession(module);
      facts = FactsOf(*session, name, path);
      const FrameRange range = RangeOf(facts.frames, start, hasStop, stop, frames);
      const size_t samples = static_cast<size_t>(range.count * facts.channels);
      // The size is known only after the header step, and NumPy needs the GIL to allocate, so it
      // is taken with the module lock still held.
      gil.Take();
      npy_intp dims[1] = {static_cast<npy_intp>(samples)};
      array = PyArray_SimpleNew(1, dims, NumpyType(form));
      gil.Release();
      // NumPy has set its own exception: failure stays empty, and the null test after the last
      // Take passes that exception on.
      if (array == nullptr) return;
      // Lives only inside the lambda, so its destructor runs under the module lock.
      ImportRun run(session, name, path, facts, form, range);
      filled = run.Fill(PyArray_DATA(reinterpret_cast<PyArrayObject*>(array)), samples);
    });
  }
  gil.Take();
  if (failure) {
    // The header step fails before there is an array, ImportRun after, hence the X form.
    Py_XDECREF(array);
    return Raise(*failure);
  }
  if (array == nullptr) return nullptr;
  PyObject* truncation = TruncationOf(facts);
  return Py_BuildValue("(NnkkN)", array, static_cast<Py_ssize_t>(filled),
                       static_cast<unsigned long>(facts.sampleRate),
                       static_cast<unsigned long>(facts.channels), truncation);
}

// info(path, name, module) -> ([(key, text, numeric)...], truncation or None)
PyObject* Info(PyObject*, PyObject* args) {
  const char *path, *name, *module;
  if (!PyArg_ParseTuple(args, "yyy", &path, &name, &module)) return nullptr;
  std::optional<Failure> failure;
  SoundFacts facts;
  Gil gil;
  gil.Release();
  {
    std::lock_guard<std::mutex> lock(ModuleLock());
    // No ImportRun is made here, so there is nothing to close afterwards.
    Catching(&failure, [&] { facts = FactsOf(*TheSession(module), name, path); });
  }
  gil.Take();
  if (failure) return Raise(*failure);
  PyObject* fields = FieldList(facts);
  if (fields == nullptr) return nullptr;
  return Py_BuildValue("(NN)", fields, TruncationOf(facts));
}

// --- blocks ------------------------------------------------------------------

struct BlocksState {
  // To be destroyed with ModuleLock held, since its destructor calls the reader.
  std::unique_ptr<ImportRun> run;
  SampleForm form = SampleForm::Float64;
  uint32_t channels = 0;
};
// A level between the capsule and the import: a capsule's pointer may not be null, so closing
// empties state and leaves the holder for later calls to find.
struct BlocksHolder {
  BlocksState* state = nullptr;
};
// A capsule keeps this pointer and not a copy, so the text must outlive it. PyCapsule_GetPointer
// compares the name and refuses a capsule that bears another.
constexpr const char* kBlocksName = "zel._zel.blocks";

// Ends an import still open, giving back what it holds, from the GIL's side.
void CloseBlocks(BlocksHolder* holder) {
  // Detached while the GIL is held, so a second close, or the capsule's destructor after an
  // explicit close, finds null and does not delete twice.
  BlocksState* state = holder->state;
  holder->state = nullptr;
  if (state == nullptr) return;
  Gil gil;
  gil.Release();
  {
    std::lock_guard<std::mutex> lock(ModuleLock());
    delete state;
  }
  gil.Take();
}

// Runs when the last reference to the handle goes, so an iterator dropped half way still ends its
// import. An explicit close leaves the holder itself to be freed here.
void DestroyBlocks(PyObject* capsule) {
  auto* holder = static_cast<BlocksHolder*>(PyCapsule_GetPointer(capsule, kBlocksName));
  if (holder == nullptr) return;
  CloseBlocks(holder);
  delete holder;
}

// blocks_open(path, name, module, form, start, frames)
//   -> (handle, rate, channels, frames in range, truncation or None)
PyObject* BlocksOpen(PyObject*, PyObject* args) {
  const char *path, *name, *module;
  int formCode;
  long long start, frames;
  if (!PyArg_ParseTuple(args, "yyyiLL", &path, &name, &module, &formCode, &start, &frames))
    return nullptr;
  SampleForm form;
  if (!FormOf(formCode, &form)) return nullptr;
  std::optional<Failure> failure;
  auto state = std::make_unique<BlocksState>();
  SoundFacts facts;
  FrameRange range;
  Gil gil;
  gil.Release();
  {
    std::lock_guard<std::mutex> lock(ModuleLock());
    Catching(&failure, [&] {
      auto session = TheSession(module);
      facts = FactsOf(*session, name, path);
      // With hasStop false the 0 goes unused, and frames, unless negative, is the only limit.
      range = RangeOf(facts.frames, start, false, 0, frames);
      state->form = form;
      state->channels = facts.channels;
      state->run = std::make_unique<ImportRun>(session, name, path, facts, form, range);
    });
    // Dropped while the lock is still held, as an import must be.
    if (failure) state.reset();
  }
  gil.Take();
  if (failure) return Raise(*failure);
  // From here the holder owns the state, and the capsule, once made, owns the holder.
  auto* holder = new BlocksHolder{state.release()};
  PyObject* capsule = PyCapsule_New(holder, kBlocksName, DestroyBlocks);
  // Without a capsule DestroyBlocks will not run, so state and holder are given back by hand.
  if (capsule == nullptr) {
    CloseBlocks(holder);
    delete holder;
    return nullptr;
  }
  return Py_BuildValue("(NkkKN)", capsule, static_cast<unsigned long>(facts.sampleRate),
                       static_cast<unsigned long>(facts.channels),
                       static_cast<unsigned long long>(range.count), TruncationOf(facts));
}

// blocks_read(handle, frames) -> (array, samples filled)
PyObject* BlocksRead(PyObject*, PyObject* args) {
  PyObject* capsule;
  Py_ssize_t frames;
  if (!PyArg_ParseTuple(args, "On", &capsule, &frames)) return nullptr;
  auto* holder = static_cast<BlocksHolder*>(PyCapsule_GetPointer(capsule, kBlocksName));
  if (holder == nullptr) return nullptr;
  BlocksState* state = holder->state;
  if (state == nullptr) {
    PyErr_SetString(PyExc_ValueError, "the blocks iterator is closed");
    return nullptr;
  }
  if (frames <= 0) {
    PyErr_SetString(PyExc_ValueError, "a block needs at least one frame");
    return nullptr;
  }
  // 1024 stereo frames ask for 2048 samples. The array keeps that length even when the sound ends
  // sooner, and PyArray_SimpleNew does not clear its memory, so the caller must go by the filled
  // count returned beside it.
  npy_intp dims[1] = {static_cast<npy_intp>(frames) * static_cast<npy_intp>(state->channels)};
  PyObject* array = PyArray_SimpleNew(1, dims, NumpyType(state->form));
  if (array == nullptr) return nullptr;
  std::optional<Failure> failure;
  size_t filled = 0;
  Gil gil;
  gil.Release();
  {
    std::lock_guard<std::mutex> lock(ModuleLock());
    Catching(&failure, [&] {
      filled = state->run->Fill(PyArray_DATA(reinterpret_cast<PyArrayObject*>(array)),
                                static_cast<size_t>(dims[0]));
    });
  }
  gil.Take();
  if (failure) {
    Py_DECREF(array);
    return Raise(*failure);
  }
  return Py_BuildValue("(Nn)", array, static_cast<Py_ssize_t>(filled));
}

// A second close does nothing: the handle stays valid with no state, and blocks_read then refuses
// it.
PyObject* BlocksClose(PyObject*, PyObject* args) {
  PyObject* capsule;
  if (!PyArg_ParseTuple(args, "O", &capsule)) return nullptr;
  auto* holder = static_cast<BlocksHolder*>(PyCapsule_GetPointer(capsule, kBlocksName));
  if (holder == nullptr) return nullptr;
  CloseBlocks(holder);
  Py_RETURN_NONE;
}

// --- encode, finish ----------------------------------------------------------

// encode(samples, coding, frames, channels, rate, codec) -> bytes
// samples: a C-contiguous buffer of interleaved little-endian samples;
// coding: 0 int16, 1 int32, 2 float32, 3 float64.
PyObject* Encode(PyObject*, PyObject* args) {
  Py_buffer samples;
  int codingCode;
  unsigned long long frames;
  unsigned int channels;
  unsigned long rate;
  const char* codecName;
  if (!PyArg_ParseTuple(args, "y*iKIks", &samples, &codingCode, &frames, &channels, &rate, &codecName))
    return nullptr;
  // Indexed by the coding argument, so the order must stay that of the codes listed above.
  static const codec::SampleCoding codings[] = {codec::SampleCoding::Signed16,
                                                codec::SampleCoding::Signed32,
                                                codec::SampleCoding::Float32,
                                                codec::SampleCoding::Float64};
  // The code's range is tested first because the last test indexes codings with it, and channels
  // must fit the uint16_t it is cast to. 100 frames of stereo float32 need 800 bytes; a longer
  // buffer passes and its excess is ignored.
  if (codingCode < 0 || codingCode > 3 || channels == 0 || channels > 0xFFFF ||
      static_cast<unsigned long long>(samples.len) <
          frames * channels * codec::BytesPerSample(codings[codingCode])) {
    // A parsed y* buffer pins its owner's memory until released, so each way out from here on must
    // release it.
    PyBuffer_Release(&samples);
    PyErr_SetString(PyExc_ValueError, "the samples do not fill the frames given");
    return nullptr;
  }
  std::optional<Failure> failure;
  std::vector<uint8_t> file;
  const std::string name = codecName;
  // The module lock is not needed, as the encoder is local to the call and no session is used.
  // Catching must hold exceptions in, or one would jump past the macro that takes the GIL back.
  Py_BEGIN_ALLOW_THREADS
  Catching(&failure, [&] {
    file = EncodeSamples(codings[codingCode], static_cast<const uint8_t*>(samples.buf), frames,
                         static_cast<uint16_t>(channels), static_cast<uint32_t>(rate), name);
  });
  Py_END_ALLOW_THREADS
  PyBuffer_Release(&samples);
  if (failure) return Raise(*failure);
  return PyBytes_FromStringAndSize(reinterpret_cast<const char*>(file.data()),
                                   static_cast<Py_ssize_t>(file.size()));
}

// finish() -> what the host did not get back, "" when all is well.
PyObject* Finish(PyObject*, PyObject*) {
  // Declared outside the macros, which open and close a scope of their own.
  std::string problems;
  Py_BEGIN_ALLOW_THREADS {
    std::lock_guard<std::mutex> lock(ModuleLock());
    problems = FinishSession();
  }
  Py_END_ALLOW_THREADS
  return Text(problems);
}

PyMethodDef methods[] = {
    {"read", Read, METH_VARARGS, "One whole import into a new array."},
    {"info", Info, METH_VARARGS, "The header step's fields, as zelhost info gives them."},
    {"blocks_open", BlocksOpen, METH_VARARGS, "Starts an import read in blocks."},
    {"blocks_read", BlocksRead, METH_VARARGS, "The next block of an import."},
    {"blocks_close", BlocksClose, METH_VARARGS, "Ends an import read in blocks."},
    {"encode", Encode, METH_VARARGS, "A ZEL file of samples, as zelhost encode writes it."},
    {"finish", Finish, METH_NOARGS, "Ends the session; what the host did not get back."},
    {nullptr, nullptr, 0, nullptr}};

// The -1 tells Python that the module keeps its state in globals, failureType here, and so does
// not support sub-interpreters.
PyModuleDef moduleDef = {PyModuleDef_HEAD_INIT, "_zel", "The native side of the zel package.", -1,
                         methods, nullptr, nullptr, nullptr, nullptr};

}  // namespace
}  // namespace zel::python

PyMODINIT_FUNC PyInit__zel() {
  using namespace zel::python;
  // Must come before any other NumPy call, as it loads the function table they go through. On
  // failure the macro itself returns from this function.
  import_array();
  PyObject* m = PyModule_Create(&moduleDef);
  if (m == nullptr) return nullptr;
  failureType = PyErr_NewException("zel._zel.Failure", nullptr, nullptr);
  if (failureType == nullptr || PyModule_AddObject(m, "Failure", failureType) != 0 ||
      PyModule_AddStringConstant(m, "__version__", ZEL_VERSION_STRING) != 0) {
    Py_XDECREF(failureType);
    Py_DECREF(m);
    return nullptr;
  }
  Py_INCREF(failureType);  // one for the module, one kept here
  return m;
}
