# zelhost info: codec names, several files, truncation, and refusals in
# words. Included by CMakeLists.txt after encode_tests.cmake (wav_fixture).

# info_test(NAME EXIT [STREAM stdout|stderr] ARGS arg... EXPECT line... [MAKE program arg...])
# "@IN@" in ARGS, EXPECT and MAKE is the test's own input, which MAKE writes
# and the test removes.
function(info_test name exit)
  cmake_parse_arguments(ARG "" "STREAM;LINES" "ARGS;EXPECT;MAKE" ${ARGN})
  set(input zelhost.info.${name}.zel)
  foreach(list ARGS EXPECT MAKE)
    list(TRANSFORM ARG_${list} REPLACE "@IN@" "${out}/${input}")
  endforeach()
  add_test(NAME zelhost.info.${name}
           COMMAND ${CMAKE_COMMAND} "-DPROGRAM=$<TARGET_FILE:zelhost>" "-DARGS=${ARG_ARGS}"
                   "-DEXIT=${exit}" "-DEXPECT=${ARG_EXPECT}" "-DSTREAM=${ARG_STREAM}"
                   "-DLINES=${ARG_LINES}" "-DMAKE=${ARG_MAKE}" "-DREMOVE=${bin}/${input}"
                   "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}"
                   -P ${CMAKE_CURRENT_SOURCE_DIR}/check_command.cmake)
endfunction()

set(cut_ima $<TARGET_FILE:zel_fixture>;cut;${samples}/speech-ima.zel)
set(wav_fixture $<TARGET_FILE:wav_fixture>)

# Every codec by its name, the tag in hex.
info_test(pcm8 0 STREAM stdout ARGS info @IN@
  MAKE $<TARGET_FILE:zelhost> encode ${samples}/speech.wav -o @IN@ --codec pcm8
  EXPECT "file: @IN@\ncodec: PCM 8-bit\nformat_tag: 0x0001\n")

# Several files: a block each, in order, apart by an empty line; with --json
# an array of their objects.
info_test(several 0 STREAM stdout
  ARGS info ${samples}/speech-ima.zel ${samples}/speech-ulaw.zel ${samples}/speech-pcm16.zel
  EXPECT "file: ${samples}/speech-ima.zel\ncodec: ZEL speech codec (IMA ADPCM)\n"
         "held_duration_seconds: 3.446\n\nfile: ${samples}/speech-ulaw.zel\ncodec: mu-law\n"
         "\n\nfile: ${samples}/speech-pcm16.zel\ncodec: PCM 16-bit\n")
# (The array is checked whole: CMake reads a bracket in a list as quoting.)
info_test(several.json 0 STREAM stdout
  ARGS info --json ${samples}/speech-alaw.zel ${samples}/speech-ima.zel
  EXPECT "[\n{\"file\": \"${samples}/speech-alaw.zel\", \"codec\": \"A-law\", \"format_tag\": \"0x0006\", \"channels\": 1, \"sample_rate\": 8000, \"avg_bytes_per_sec\": 8000, \"bits_per_sample\": 8, \"bytes_per_sample\": 1, \"bytes_per_frame\": 1, \"data_position\": 46, \"data_size\": 27568, \"end_position\": 27614, \"frame_count\": 27568, \"codec_id\": \"0x574C415A\", \"codec_block_size\": 3, \"duration_seconds\": 3.446, \"truncated\": false, \"held_data_size\": 27568, \"held_duration_seconds\": 3.446},\n{\"file\": \"${samples}/speech-ima.zel\", \"codec\": \"ZEL speech codec (IMA ADPCM)\", \"format_tag\": \"0x5A45\", \"channels\": 1, \"sample_rate\": 8000, \"avg_bytes_per_sec\": 4000, \"bits_per_sample\": 4, \"bytes_per_sample\": 0, \"bytes_per_frame\": 0, \"data_position\": 48, \"data_size\": 13784, \"end_position\": 13832, \"frame_count\": 27568, \"codec_id\": \"0x3450535A\", \"codec_block_size\": 5, \"duration_seconds\": 3.446, \"truncated\": false, \"held_data_size\": 13784, \"held_duration_seconds\": 3.446}\n]\n")
# A file that fails does not stop the others; the exit code says it failed.
info_test(several.one-bad 1
  ARGS info ${samples}/speech-ulaw.zel ${root}/README.md ${samples}/speech-alaw.zel
  EXPECT "file: ${samples}/speech-ulaw.zel\n" "\n\nfile: ${samples}/speech-alaw.zel\n"
         "zelhost: ${root}/README.md: not a RIFF/WAVE file: ErrEndOfData (0x80040054)\n")
info_test(several.one-bad.json 1
  ARGS info --json ${samples}/speech-ulaw.zel ${root}/README.md
  EXPECT "\n{\"file\": \"${samples}/speech-ulaw.zel\", \"codec\": \"mu-law\""
         "},\n{\"file\": \"${root}/README.md\", \"error\": \"not a RIFF/WAVE file: ErrEndOfData (0x80040054)\"}\n]\n")

# A data chunk that runs past the end of the file: both sizes and durations,
# a warning, exit 3. 4952 of the 13784 bytes of the speech codec.
info_test(cut-short 3 ARGS info @IN@ MAKE ${cut_ima} 5000 @IN@
  EXPECT "data_size: 13784\n" "duration_seconds: 3.446\ntruncated: true\nheld_data_size: 4952\nheld_duration_seconds: 1.238\n"
         "zelhost: @IN@: warning: the file is cut short: its header announces 3.446 s (13784 bytes of data), it holds 1.238 s (4952 bytes)\n")
info_test(cut-short.quiet 3 STREAM stdout ARGS info -q @IN@ MAKE ${cut_ima} 5000 @IN@
  EXPECT "truncated: true\n")
info_test(cut-short.json 3 ARGS info --json @IN@ MAKE ${cut_ima} 5000 @IN@
  EXPECT "\"truncated\": true, \"held_data_size\": 4952, \"held_duration_seconds\": 1.238}\n")

# A streamed file, whose writer could not go back to give the sizes, holds
# what it holds: not cut short, no warning, exit 0, from info and decode
# alike. NAME and the headers' sizes of 100 frames of 16-bit PCM: all ones
# for the RIFF size (with a 2 GB data claim), a RIFF size of 0, the sizes sox
# writes to a pipe, a data size of all ones, and a data chunk whose end would
# lie past 2^32 - 1.
set(streamed_rows "riff-all-ones|streamed" "riff-zero|riff=0|data=0x40000000"
    "sox|data=0x7FFFF000|riff=0x7FFFF024" "data-all-ones|data=0xFFFFFFFF"
    "data-past-32-bits|data=0xFFFFFFE0")
foreach(row IN LISTS streamed_rows)
  string(REPLACE "|" ";" sizes "${row}")
  list(POP_FRONT sizes name)
  info_test(streamed.${name} 0 STREAM stdout ARGS info @IN@
    MAKE ${wav_fixture} s16 1 100 @IN@ ${sizes}
    EXPECT "truncated: false\nheld_data_size: 200\n")
  set(made zelhost.decode.streamed.${name}.zel)
  decode_test(streamed.${name} ARGS decode ${out}/${made} -o - TO stdout-pipe
    FORM wav BITS 16 DATA 200 AGAIN decode ${out}/${made} -o @AGAIN@ --via stream
    MAKER ${wav_fixture} MAKE s16 1 100 ${out}/${made} ${sizes} REMOVE ${bin}/${made})
endforeach()
info_test(streamed.json 0 STREAM stdout ARGS info --json @IN@
  MAKE ${wav_fixture} s16 1 100 @IN@ streamed
  EXPECT "\"truncated\": false, \"held_data_size\": 200, ")
# A data claim that 32 bits can place, with an exact RIFF size, is no
# streamed file: the file is cut short.
info_test(streamed.not-past-32-bits 3 ARGS info @IN@
  MAKE ${wav_fixture} s16 1 100 @IN@ data=0xFFFFFF00
  EXPECT "truncated: true\nheld_data_size: 200\n" "warning: the file is cut short")

# What is not a ZEL file, in words, then the module's code where it has one.
info_test(folder 1 STREAM stderr LINES 1 ARGS info ${samples}
  EXPECT "zelhost: ${samples}: is a folder\n")
info_test(empty 1 STREAM stderr LINES 1 ARGS info @IN@ MAKE ${cut_ima} 0 @IN@
  EXPECT "zelhost: @IN@: is empty: ErrEndOfData (0x80040054)\n")
info_test(random 1 STREAM stderr LINES 1 ARGS info @IN@ MAKE $<TARGET_FILE:wav_fixture> random 3000 @IN@
  EXPECT "zelhost: @IN@: not a RIFF/WAVE file: ErrEndOfData (0x80040054)\n")
info_test(mp3 1 STREAM stderr LINES 1 ARGS info @IN@ MAKE $<TARGET_FILE:wav_fixture> mp3 @IN@
  EXPECT "zelhost: @IN@: not a RIFF/WAVE file (it looks like MP3): ErrEndOfData (0x80040054)\n")
info_test(header-cut 1 STREAM stderr LINES 1 ARGS info @IN@ MAKE ${cut_ima} 30 @IN@
  EXPECT "zelhost: @IN@: the header ends after 30 bytes: ErrEndOfData (0x80040054)\n")
info_test(unknown-codec 1 STREAM stderr LINES 1 ARGS info @IN@
  MAKE $<TARGET_FILE:zel_fixture> unknown-codec @IN@
  EXPECT "zelhost: @IN@: its format tag 0x2222 is not a codec of the codec library: ErrBadFormat (0x800412C2)\n")
info_test(mp3-in-wav 1 STREAM stderr LINES 1 ARGS info @IN@
  MAKE $<TARGET_FILE:wav_fixture> mp3-in-wav @IN@
  EXPECT "zelhost: @IN@: its format tag 0x0055 is not a codec of the codec library: ErrBadFormat (0x800412C2)\n")
# Where the codec library or the module refuses a file, the cause the file
# shows: a "fmt " chunk past the 512 bytes the library looks at (a Broadcast
# WAV's chunk before it), coded sound above 44100 Hz, a layout of a known
# tag that no codec has, a chunk that claims more than the file holds.
set(rows
  "bext|ulaw|1|bext=602|its \"fmt \" chunk starts at byte 622, past the first 512 bytes, where the codec library looks for it: ErrBadFormat (0x800412C2)"
  "rate-beyond|ulaw|1|rate=48000|its format tag 0x0007 (mu-law) at 48000 Hz: the module reads coded sound only up to 44100 Hz, and PCM at any rate: ErrBadFormat (0x800412C2)"
  "layout-unknown|s24|1||it is a WAV file (24-bit PCM, mono), not a ZEL file the module reads: zelhost encode makes ZEL files of WAV files: ErrBadFormat (0x800412C2)"
  "chunk-past-the-end|ulaw|1|bext=40,claim=100000|the header ends after 1092 bytes, inside a chunk: its \"bext\" chunk at byte 12 claims 100000 bytes, past the end of the file (1092 bytes): ErrEndOfData (0x80040054)")
foreach(row IN LISTS rows)
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 name)
  list(GET row 1 coding)
  list(GET row 2 channels)
  list(GET row 3 layout)
  list(GET row 4 words)
  string(REPLACE "," ";" layout "${layout}")
  info_test(cause.${name} 1 STREAM stderr LINES 1 ARGS info @IN@
    MAKE ${wav_fixture} ${coding} ${channels} 1000 @IN@ ${layout} EXPECT "zelhost: @IN@: ${words}\n")
endforeach()
# decode names the same cause.
decode_failure(cause.rate-beyond ARGS decode ${out}/zelhost.cause.rate-beyond.zel -o @OUT@
  MAKER ${wav_fixture} MAKE alaw 1 100 ${out}/zelhost.cause.rate-beyond.zel rate=96000
  REMOVE ${bin}/zelhost.cause.rate-beyond.zel
  EXPECT "zelhost.cause.rate-beyond.zel: its format tag 0x0006 (A-law) at 96000 Hz: the module reads coded sound only up to 44100 Hz")

if(NOT WIN32)
  # A named pipe that nobody writes would hold an open up for ever.
  info_test(fifo 1 STREAM stderr LINES 1 ARGS info @IN@ MAKE mkfifo @IN@
    EXPECT "zelhost: @IN@: is a named pipe, not a file\n")
endif()
