# zelhost encode: WAV inputs whose headers say more than their sizes, read
# as sox reads them. Included by CMakeLists.txt after encode_tests.cmake,
# whose encode_test, encode_failure and wav it uses.

# A data size of 0 is "until the end" only where the RIFF size counts no
# chunk after it; with a LIST chunk counted after it the sound is empty.
encode_test(empty-data.list ARGS encode @IN@ -o @OUT@ --codec pcm16
  MAKE ${wav} s16 1 0 @IN@ data=0 list DATA 0 SOX @IN@)
encode_test(empty-data.list.pipe ARGS encode - -o - --codec ulaw PIPE_IN @IN@ TO stdout-pipe
  MAKE ${wav} s16 1 0 @IN@ data=0 list DATA 0)
# The RIFF size ends at the data chunk's header: the sound after it is read.
encode_test(empty-data.riff-ends-there ARGS encode @IN@ -o @OUT@ --codec pcm16
  MAKE ${wav} s16 1 3001 @IN@ data=0 riff=36 DATA 6002)
encode_test(empty-data.riff-of-sox.pipe ARGS encode - -o - --codec pcm16 PIPE_IN @IN@ TO stdout-pipe
  MAKE ${wav} s16 1 3001 @IN@ data=0 riff=0x7FFFF024 DATA 6002)

# RF64 sizes in "ds64": all zeros (ffmpeg writing to a pipe) and a data size
# of all ones run to the end; a RIFF size of all ones makes any data size a
# streamed one (no cut-short warning); a data size of 0 with a chunk counted
# after it is an empty sound.
# Each row: the name, the frames, the sizes given, the data bytes encoded.
set(rows
  "ds64-zeros|3001|ds64riff=0|ds64data=0|6002"
  "ds64-data-zero.riff-unknown|3001|ds64riff=0xFFFFFFFFFFFFFFFF|ds64data=0|6002"
  "ds64-data-all-ones|3001|ds64data=0xFFFFFFFFFFFFFFFF|6002"
  "ds64-riff-all-ones|3001|ds64riff=0xFFFFFFFFFFFFFFFF|ds64data=0x100000000|6002"
  "ds64-data-zero.list|0|ds64data=0|list|0")
foreach(row IN LISTS rows)
  string(REPLACE "|" ";" row "${row}")
  list(POP_FRONT row name frames)
  list(POP_BACK row data)
  encode_test(rf64.${name} ARGS encode @IN@ -o @OUT@ --codec pcm16
    MAKE ${wav} s16 1 ${frames} @IN@ rf64 ${row} DATA ${data})
  encode_test(rf64.${name}.pipe ARGS encode - -o - --codec pcm16 PIPE_IN @IN@ TO stdout-pipe
    MAKE ${wav} s16 1 ${frames} @IN@ rf64 ${row} DATA ${data})
endforeach()

# Wave64 chunks start on 8-byte bounds: an 18-byte "fmt " (cbSize, as float
# and G.711 files have it) is followed by 6 pad bytes before the data. (sox
# misreads Wave64 floats, so the rows are integers and G.711.)
foreach(row "s24|1" "ulaw|1" "s16|2")
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 coding)
  list(GET row 1 channels)
  encode_test(w64.fmt-of-18.${coding}.${channels} ARGS encode @IN@ -o @OUT@ --codec pcm16
    MAKE ${wav} ${coding} ${channels} 3000 @IN@ w64 cbsize TAG 1 CHANNELS ${channels}
    SOX @IN@ SOX_TYPE w64)
endforeach()

# A-law and mu-law are rounded once, from the input's own precision, as sox
# rounds them: byte for byte sox's codes.
set(rows "s24|1|" "s32|1|" "f32|1|" "f64|1|" "s16|2|--mono" "s24|2|--mono" "f32|2|--mono")
foreach(row IN LISTS rows)
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 coding)
  list(GET row 1 channels)
  list(GET row 2 mix)
  set(sox_options "")
  set(output_channels ${channels})
  if(mix)
    set(sox_options -c 1)
    set(output_channels 1)
  endif()
  foreach(codec "alaw|a-law|6" "ulaw|u-law|7")
    string(REPLACE "|" ";" codec "${codec}")
    list(GET codec 0 name)
    list(GET codec 1 encoding)
    list(GET codec 2 tag)
    encode_test(${name}.from-${coding}.${channels}${mix} ARGS encode @IN@ -o @OUT@ --codec ${name} ${mix}
      MAKE ${wav} ${coding} ${channels} 22050 @IN@ TAG ${tag} CHANNELS ${output_channels}
      SOX @IN@ ${sox_options} SOX_AS ${encoding} 8)
  endforeach()
endforeach()

# A byte rate that 32 bits cannot give is refused before anything is
# written; the same rate in fewer bytes a second is taken, and read back.
encode_failure(byte-rate-too-large ARGS encode @IN@ -o @OUT@ --codec pcm16
  MAKE ${wav} s16 1 100 @IN@ rate=3000000000
  EXPECT "zelhost: @IN@: at 3000000000 Hz, pcm16 mono takes 6000000000 bytes a second, more than a WAV header can give (4294967295)")
encode_failure(byte-rate-too-large.stereo ARGS encode @IN@ -o @OUT@ --codec pcm16
  MAKE ${wav} s16 2 100 @IN@ rate=1500000000
  EXPECT "pcm16 stereo takes 6000000000 bytes a second")
encode_test(byte-rate.pcm8 ARGS encode @IN@ -o @OUT@ --codec pcm8
  MAKE ${wav} u8 1 100 @IN@ rate=3000000000 TAG 1 DATA 100 READ_BACK)

# A block align at odds with the samples' size and channels: read as the
# samples lie, as sox reads them, with a warning.
set(rows "s16|1|4" "s16|1|1" "s16|1|0" "s16|2|2" "s24|1|4" "u8|1|2")
foreach(row IN LISTS rows)
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 coding)
  list(GET row 1 channels)
  list(GET row 2 align)
  set(words mono)
  if(channels EQUAL 2)
    set(words stereo)
  endif()
  string(REGEX REPLACE "[a-z]" "" bits "${coding}")
  encode_test(align.${coding}.${channels}.${align} ARGS encode @IN@ -o @OUT@ --codec pcm16
    MAKE ${wav} ${coding} ${channels} 3000 @IN@ align=${align} TAG 1 CHANNELS ${channels}
    SOX @IN@ WARNING "zelhost.encode.align.${coding}.${channels}.${align}.wav: warning: its block align of ${align} bytes does not fit ${words} of ${bits} bits; read as ")
endforeach()

# Trims counted as sox counts them, over a table of times at each rate (see
# check_trims.cmake and trim_times.txt).
set(stride 1)
if(CMAKE_CROSSCOMPILING_EMULATOR)
  set(stride 4)
endif()
foreach(rate 8000 22050 44100 48000)
  add_test(NAME zelhost.decode.trims-as-sox.${rate}
           COMMAND ${CMAKE_COMMAND} "-DPROGRAM=$<TARGET_FILE:zelhost>" "-DFIXTURE=$<TARGET_FILE:wav_fixture>"
                   "-DRATE=${rate}" "-DTIMES=${CMAKE_CURRENT_SOURCE_DIR}/trim_times.txt"
                   "-DFOLDER=${bin}/zelhost.trims.${rate}" "-DSTRIDE=${stride}"
                   "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}"
                   -P ${CMAKE_CURRENT_SOURCE_DIR}/check_trims.cmake)
  set_tests_properties(zelhost.decode.trims-as-sox.${rate} PROPERTIES SKIP_REGULAR_EXPRESSION "SKIPPED:")
endforeach()

# What is wrong with an input, in words: a "FMT " chunk is no "fmt " chunk;
# a WAV is not a ZEL file, and encode makes one of it; a FLAC file is named
# as such. By decode, info and encode alike.
set(caps "no \"fmt \" chunk was found: chunk names are case-sensitive, and its \"FMT \" chunk is not one")
set(not_zel "not a ZEL file the module reads: zelhost encode makes ZEL files of WAV files: ErrBadFormat (0x800412C2)")
set(rows
  "fmt-in-capitals|s16,1,100,@IN@,fmt-in-capitals|${caps}: ErrEndOfData (0x80040054)"
  "wav-24-bit|s24,1,100,@IN@|it is a WAV file (24-bit PCM, mono), ${not_zel}"
  "wav-float-stereo|f32,2,100,@IN@|it is a WAV file (32-bit float, stereo), ${not_zel}"
  "flac|flac,@IN@|not a RIFF/WAVE file (it looks like FLAC): ErrEndOfData (0x80040054)")
foreach(row IN LISTS rows)
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 name)
  list(GET row 1 make)
  list(GET row 2 words)
  string(REPLACE "," ";" make "${make}")
  info_test(words.${name} 1 STREAM stderr LINES 1 ARGS info @IN@ MAKE ${wav} ${make}
    EXPECT "zelhost: @IN@: ${words}\n")
  set(made ${out}/zelhost.decode-words.${name}.zel)
  list(TRANSFORM make REPLACE "@IN@" "${made}")
  decode_failure(words.${name} ARGS decode ${made} -o @OUT@ MAKER ${wav} MAKE ${make}
    REMOVE ${bin}/zelhost.decode-words.${name}.zel EXPECT "zelhost.decode-words.${name}.zel: ${words}")
endforeach()
encode_failure(fmt-in-capitals ARGS encode @IN@ -o @OUT@ MAKE ${wav} s16 1 100 @IN@ fmt-in-capitals
  EXPECT "zelhost: @IN@: ${caps}\n")
encode_failure(flac ARGS encode @IN@ -o @OUT@ MAKE ${wav} flac @IN@
  EXPECT "zelhost: @IN@: not a RIFF/WAVE file (it looks like FLAC)\n")

# Options before the command go to it, on every command.
set(module $<TARGET_FILE:zelimport>)
if(WIN32)
  set(module "Z:${module}")
endif()
zelhost_test(before-command.formats 0 STREAM stdout ARGS --module ${module} formats
  EXPECT "\"Format\" = \"kTavCfFormat_ZEL\"")
zelhost_test(before-command.info 0 STREAM stdout ARGS --module ${module} --json info ${samples}/speech-ima.zel
  EXPECT "{\"file\": \"${samples}/speech-ima.zel\", \"codec\": ")
zelhost_test(before-command.decode 0 STREAM stdout LINES 0
  ARGS --module ${module} -q decode ${samples}/speech-ulaw.zel -o ${out}/zelhost.before-command.wav
  EXISTS ${bin}/zelhost.before-command.wav REMOVE ${bin}/zelhost.before-command.wav)
zelhost_test(before-command.encode 0 STREAM stdout LINES 0
  ARGS --codec ulaw -o ${out}/zelhost.before-command.zel encode ${samples}/speech.wav
  EXISTS ${bin}/zelhost.before-command.zel REMOVE ${bin}/zelhost.before-command.zel)
zelhost_test(before-command.validate 0 STREAM stdout
  ARGS --module ${module} validate --include exports.exactly-five EXPECT " 0 failed")
# The module named before the command is the one loaded.
zelhost_test(before-command.module-absent 1 STREAM stderr ARGS --module ${samples}/absent.so info
  ${samples}/speech-ima.zel EXPECT "cannot load ${samples}/absent.so")
zelhost_test(before-command.no-command 2 STREAM stderr ARGS -q EXPECT
  "zelhost: -q goes with a command, before or after it" "usage: zelhost COMMAND")

# File names in JSON, and a name that is not UTF-8 (Linux only: Windows names
# are Unicode).
zel_add_test(zelhost_json_names_tests SOURCES json_names_test.cpp LIBS zel_host zelhost_text)
target_compile_definitions(zelhost_json_names_tests PRIVATE ZEL_SAMPLES_DIR="${CMAKE_SOURCE_DIR}/samples")
add_dependencies(zelhost_json_names_tests zelhost zelimport zelcodec)

# A file of more frames than 31 bits count (2.5 billion 8-bit frames, a
# sparse file): info shows them in 64 bits, and the module's own capped count
# beside them; --start-frame reaches past 2^31 as --plain delivers there.
set(big data=2500000000 size=2500000044)
info_test(frames-past-31-bits 0 STREAM stdout ARGS info @IN@ MAKE ${wav} u8 1 0 @IN@ ${big}
  EXPECT "frame_count: 2500000000\nmodule_frame_count: 2147483647\n"
         "duration_seconds: 312500.000\ntruncated: false\n")
info_test(frames-past-31-bits.json 0 STREAM stdout ARGS info --json @IN@ MAKE ${wav} u8 1 0 @IN@ ${big}
  EXPECT "\"frame_count\": 2500000000, \"module_frame_count\": 2147483647, ")
decode_test(start-frame-past-31-bits ARGS decode ${out}/zelhost.start-frame-big.zel -o @OUT@ --plain
  --start-frame 2499999000 FORM wav BITS 8 DATA 1000
  MAKER ${wav} MAKE u8 1 0 ${out}/zelhost.start-frame-big.zel ${big}
  REMOVE ${bin}/zelhost.start-frame-big.zel)
# A start frame whose bytes are past 32 bits is past the end, not a position
# wrapped back into the sound (16-bit stereo: 2^30 frames are 2^32 bytes).
set(wraps ${bin}/zelhost.start-frame-wraps)
add_test(NAME zelhost.decode.start-frame-past-32-bit-bytes
         COMMAND ${CMAKE_COMMAND} "-DPROGRAM=$<TARGET_FILE:zelhost>"
                 "-DARGS=decode;${out}/zelhost.start-frame-wraps.zel;-o;${out}/zelhost.start-frame-wraps.wav;--plain;--start-frame;1073741824"
                 "-DEXIT=0" "-DSTREAM=stderr" "-DLINES=1"
                 "-DEXPECT=warning: the start is at or past the end of the sound; the output holds none"
                 "-DMAKE=${wav};s16;2;100;${out}/zelhost.start-frame-wraps.zel"
                 "-DREMOVE=${wraps}.zel;${wraps}.wav" "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}"
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/check_command.cmake)
