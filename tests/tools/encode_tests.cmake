# zelhost encode: the inputs it reads and converts, its codecs, its outputs,
# and its refusals. Included by CMakeLists.txt, which sets root, samples, bin
# and out.

# The WAV inputs of every coding and the files that only look like inputs.
add_executable(wav_fixture wav_fixture.cpp)

# encode_test(NAME ARGS arg... [MAKE arg...] [PIPE_IN file] [TO stdout-file|stdout-pipe]
#             [EXIT n] [WARNING line...] [TAG n] [CHANNELS n] [DATA n] [STDIN file]
#             [SOX input option...] [SOX_AS encoding bits] [SOX_TYPE type]
#             [SAME_FILE_AS file] [AGAIN arg...] [READ_BACK])
# "@OUT@" in ARGS and "@AGAIN@" in AGAIN are the test's own output files,
# "@IN@" in ARGS, MAKE, PIPE_IN, STDIN and SOX the test's own input, which MAKE (a
# program and its arguments) writes. See check_encode.cmake.
function(encode_test name)
  cmake_parse_arguments(ARG "READ_BACK" "TO;EXIT;TAG;CHANNELS;DATA;SAME_FILE_AS;PIPE_IN;STDIN;SOX_TYPE"
                        "ARGS;MAKE;WARNING;SOX;SOX_AS;AGAIN" ${ARGN})
  set(file zelhost.encode.${name}.zel)
  set(again zelhost.encode.${name}.again.zel)
  set(input zelhost.encode.${name}.wav)
  list(TRANSFORM ARG_ARGS REPLACE "@OUT@" "${out}/${file}")
  list(TRANSFORM ARG_ARGS REPLACE "@IN@" "${out}/${input}")
  list(TRANSFORM ARG_MAKE REPLACE "@IN@" "${out}/${input}")
  list(TRANSFORM ARG_SOX REPLACE "@IN@" "${bin}/${input}")
  string(REPLACE "@IN@" "${bin}/${input}" pipe_in "${ARG_PIPE_IN}")
  string(REPLACE "@IN@" "${bin}/${input}" stdin "${ARG_STDIN}")
  list(TRANSFORM ARG_AGAIN REPLACE "@AGAIN@" "${out}/${again}")
  list(TRANSFORM ARG_AGAIN REPLACE "@IN@" "${out}/${input}")
  add_test(NAME zelhost.encode.${name}
           COMMAND ${CMAKE_COMMAND} "-DPROGRAM=$<TARGET_FILE:zelhost>" "-DARGS=${ARG_ARGS}"
                   "-DOUT=${bin}/${file}" "-DTO=${ARG_TO}" "-DEXIT=${ARG_EXIT}"
                   "-DWARNING=${ARG_WARNING}" "-DTAG=${ARG_TAG}" "-DCHANNELS=${ARG_CHANNELS}"
                   "-DDATA=${ARG_DATA}" "-DSOX=${ARG_SOX}" "-DSOX_AS=${ARG_SOX_AS}" "-DSOX_TYPE=${ARG_SOX_TYPE}" "-DREAD_BACK=${ARG_READ_BACK}" "-DSAME_FILE_AS=${ARG_SAME_FILE_AS}"
                   "-DPIPE_IN=${pipe_in}" "-DSTDIN=${stdin}" "-DAGAIN=${ARG_AGAIN}" "-DAGAIN_OUT=${bin}/${again}"
                   "-DMAKE=${ARG_MAKE}" "-DREMOVE=${bin}/${input}"
                   "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}"
                   -P ${CMAKE_CURRENT_SOURCE_DIR}/check_encode.cmake)
  set_tests_properties(zelhost.encode.${name} PROPERTIES SKIP_REGULAR_EXPRESSION "SKIPPED:")
endfunction()

set(wav $<TARGET_FILE:wav_fixture>)
set(cut $<TARGET_FILE:zel_fixture>;cut;${samples}/speech.wav)

# Every coding read, converted to 16 bits as sox converts it without dither
# (rounded to the nearest step, clipped at full scale), and mixed down as sox
# mixes (the mean of the channels). The inputs begin with the extremes and
# the halfway points.
set(names u8 s24 s32 f32 s24.extensible f32.extensible u8.stereo s24.stereo s32.stereo
          f32.stereo.extensible s16.stereo.mixed s24.stereo.mixed f32.stereo.mixed)
set(inputs "u8|1" "s24|1" "s32|1" "f32|1" "s24|1|extensible" "f32|1|extensible" "u8|2" "s24|2"
           "s32|2" "f32|2|extensible" "s16|2" "s24|2" "f32|2")
set(mixes "" "" "" "" "" "" "" "" "" "" "--mono" "--mono" "--mono")
foreach(name input mix IN ZIP_LISTS names inputs mixes)
  string(REPLACE "|" ";" input "${input}")
  list(POP_FRONT input coding channels)
  set(sox_options "")
  set(output_channels ${channels})
  if(mix)
    set(sox_options -c 1)
    set(output_channels 1)
  endif()
  encode_test(convert.${name} ARGS encode @IN@ -o @OUT@ --codec pcm16 ${mix}
    MAKE ${wav} ${coding} ${channels} 6000 @IN@ ${input} TAG 1 CHANNELS ${output_channels}
    SOX @IN@ ${sox_options})
endforeach()
# What other tools write, read as sox reads it: G.711, 64-bit floats, RF64,
# Wave64, a Broadcast WAV's chunk before "fmt ". Each row: the name, the
# fixture's coding, channels and layout, and the type sox is told.
set(rows
  "alaw|alaw|1||"
  "ulaw|ulaw|1||"
  "alaw.stereo|alaw|2||"
  "f64|f64|1||"
  "f64.stereo|f64|2||"
  "rf64|s16|1|rf64|"
  "rf64.ulaw|ulaw|1|rf64|"
  "w64|s24|1|w64|w64"
  "w64.stereo|s16|2|w64|w64"
  "bext|ulaw|1|bext=602|")
foreach(row IN LISTS rows)
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 name)
  list(GET row 1 coding)
  list(GET row 2 channels)
  list(GET row 3 layout)
  list(GET row 4 type)
  set(sox_type "")
  if(type)
    set(sox_type SOX_TYPE ${type})
  endif()
  encode_test(reads.${name} ARGS encode @IN@ -o @OUT@ --codec pcm16
    MAKE ${wav} ${coding} ${channels} 6000 @IN@ ${layout} TAG 1 CHANNELS ${channels}
    SOX @IN@ ${sox_type})
endforeach()
# 8-bit output rounds as sox rounds, from the input's own precision: from
# 24 bits straight, not through 16.
set(rows "s16|1|" "s24|1|" "f32|1|" "s16|2|" "s24|2|--mono")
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
  encode_test(pcm8.${coding}.${channels}${mix} ARGS encode @IN@ -o @OUT@ --codec pcm8 ${mix}
    MAKE ${wav} ${coding} ${channels} 6000 @IN@ TAG 1 CHANNELS ${output_channels}
    SOX @IN@ ${sox_options} SOX_AS unsigned 8)
endforeach()
# What decode --plain writes, encode reads back: the A-law samples the same.
encode_test(round-trip.alaw ARGS encode @IN@ -o @OUT@ --codec alaw
  MAKE $<TARGET_FILE:zelhost> decode ${samples}/speech-alaw.zel --plain -o @IN@
  SAME_FILE_AS ${CMAKE_SOURCE_DIR}/samples/speech-alaw.zel)
encode_test(round-trip.ulaw.pipe ARGS encode - -o @OUT@ --codec pcm16 PIPE_IN @IN@
  MAKE $<TARGET_FILE:zelhost> decode ${samples}/speech-ulaw.zel --plain -o @IN@
  SOX @IN@ DATA 55136)

# A stereo input goes to the speech codec once mixed down.
encode_test(ima.stereo-mixed ARGS encode @IN@ -o @OUT@ --mono MAKE ${wav} s16 2 6000 @IN@
  TAG 23109 CHANNELS 1 DATA 3000)

# The speech codec is the default, and codec names ignore case: the bytes of
# the bundled samples, which were encoded from speech.wav.
set(spellings "" "--codec|IMA" "--codec|Ulaw" "--codec|ALAW" "--codec|PCM16")
set(names default upper ulaw-mixed-case alaw-upper pcm16-upper)
set(samples_made ima ima ulaw alaw pcm16)
foreach(name spelling made IN ZIP_LISTS names spellings samples_made)
  string(REPLACE "|" ";" spelling "${spelling}")
  encode_test(codec.${name} ARGS encode ${samples}/speech.wav -o @OUT@ ${spelling}
    SAME_FILE_AS ${CMAKE_SOURCE_DIR}/samples/speech-${made}.zel)
endforeach()
encode_test(codec.pcm8 ARGS encode ${samples}/speech.wav -o @OUT@ --codec Pcm8
  TAG 1 CHANNELS 1 DATA 27568)

# Standard output, through a pipe and as a file, gets the bytes a file gets:
# the header goes first with the sizes it will have.
foreach(codec ima ulaw alaw pcm16 pcm8)
  encode_test(${codec}.stdout-pipe ARGS encode ${samples}/speech.wav -o - --codec ${codec}
    TO stdout-pipe AGAIN encode ${samples}/speech.wav -o @AGAIN@ --codec ${codec})
endforeach()
encode_test(s24.stereo.mixed.stdout-pipe ARGS encode @IN@ -o - --mono TO stdout-pipe
  MAKE ${wav} s24 2 5001 @IN@ AGAIN encode @IN@ -o @AGAIN@ --mono)
encode_test(ulaw.stdout-file ARGS encode ${samples}/speech.wav -o - --codec ulaw TO stdout-file
  SAME_FILE_AS ${CMAKE_SOURCE_DIR}/samples/speech-ulaw.zel)
# A reader that leaves early ends the run quietly, as it wanted no more.
encode_test(stdout-closed ARGS encode @IN@ -o - --codec pcm16 TO stdout-closed
  MAKE ${wav} s16 1 400000 @IN@)
# Standard input, from a pipe.
encode_test(stdin-pipe ARGS encode - -o @OUT@ PIPE_IN ${CMAKE_SOURCE_DIR}/samples/speech.wav
  SAME_FILE_AS ${CMAKE_SOURCE_DIR}/samples/speech-ima.zel)
# A streamed input's data chunk claims 2 GB: a file output gets the sizes
# that came, written again at the end; a pipe's header, which goes first,
# gets them too (the sound waits in a temporary file until it has come).
encode_test(streamed-input ARGS encode - -o @OUT@ --codec pcm16 PIPE_IN @IN@
  MAKE ${wav} s16 1 3000 @IN@ streamed DATA 6000)
encode_test(streamed-input.stdout-pipe ARGS encode - -o - --codec ulaw PIPE_IN @IN@
  TO stdout-pipe MAKE ${wav} s16 1 3001 @IN@ streamed DATA 3001)
# A WAV whose writer could not go back to give the sizes: a data size of
# 0xFFFFFFFF or 0, sox's 0x7FFFF000, a RIFF size of 0xFFFFFFFF. Its data
# runs to the end of the input: no warning, by path as by pipe.
set(rows "data-all-ones|data=0xFFFFFFFF" "data-zero|data=0" "data-of-sox|data=0x7FFFF000|riff=0x7FFFF024"
         "riff-all-ones|riff=0xFFFFFFFF|data=0x40000000")
foreach(row IN LISTS rows)
  string(REPLACE "|" ";" row "${row}")
  list(POP_FRONT row name)
  encode_test(streamed.${name} ARGS encode @IN@ -o @OUT@ --codec pcm16
    MAKE ${wav} s16 1 3001 @IN@ ${row} DATA 6002)
  encode_test(streamed.${name}.pipe ARGS encode - -o - --codec ulaw PIPE_IN @IN@ TO stdout-pipe
    MAKE ${wav} s16 1 3001 @IN@ ${row} DATA 3001)
endforeach()

# Standard input that is a file is read as the file.
encode_test(stdin-file ARGS encode - -o - --codec pcm16 STDIN @IN@ TO stdout-pipe
  MAKE ${wav} s24 1 3000 @IN@ DATA 6000 AGAIN encode @IN@ -o @AGAIN@ --codec pcm16)

# A WAV cut inside its data: what it holds is encoded, with a warning, exit 3.
# 20000 of the 55136 bytes of 16-bit speech.
encode_test(cut-short ARGS encode @IN@ -o @OUT@ --codec pcm16 MAKE ${cut} 20044 @IN@
  EXIT 3 DATA 20000 WARNING
  "zelhost.encode.cut-short.wav: warning: the file is cut short: its header announces 3.446 s (55136 bytes of data), it holds 1.250 s (20000 bytes), and the output holds that\n")

# Through a pipe the same: the warning and exit 3 once the input has ended.
encode_test(cut-short.pipe ARGS encode - -o @OUT@ --codec pcm16 PIPE_IN @IN@
  MAKE ${cut} 20044 @IN@ EXIT 3 DATA 20000 WARNING
  "zelhost: standard input: warning: the file is cut short: its header announces 3.446 s (55136 bytes of data), it holds 1.250 s (20000 bytes), and the output holds that\n")
encode_test(cut-short.pipe.stdout-pipe ARGS encode - -o - --codec ulaw PIPE_IN @IN@ TO stdout-pipe
  MAKE ${cut} 20044 @IN@ EXIT 3 DATA 10000 WARNING "standard input: warning: the file is cut short")

# -q: no warning, the exit code still says it.
encode_test(cut-short.quiet ARGS encode @IN@ -o @OUT@ --codec pcm16 -q MAKE ${cut} 20044 @IN@
  EXIT 3 DATA 20000)

# An encode that fails: one line, "zelhost: FILE: what is wrong", exit 1, and
# no output, not even a temporary one.
# encode_failure(NAME ARGS arg... EXPECT line [MAKE program arg...] [SEED file])
# "@OUT@" in ARGS is the test's own output, "@IN@" in ARGS and MAKE its input.
function(encode_failure name)
  cmake_parse_arguments(ARG "" "SEED" "ARGS;EXPECT;MAKE" ${ARGN})
  set(file zelhost.encode.${name}.zel)
  set(input zelhost.encode.${name}.in)
  list(TRANSFORM ARG_ARGS REPLACE "@OUT@" "${out}/${file}")
  list(TRANSFORM ARG_ARGS REPLACE "@IN@" "${out}/${input}")
  list(TRANSFORM ARG_EXPECT REPLACE "@IN@" "${out}/${input}")
  list(TRANSFORM ARG_MAKE REPLACE "@IN@" "${out}/${input}")
  set(absent ${bin}/${file})
  set(seed "")
  if(ARG_SEED)
    set(absent "")
    set(seed "${ARG_SEED};${bin}/${file}")
  endif()
  add_test(NAME zelhost.encode.${name}
           COMMAND ${CMAKE_COMMAND} "-DPROGRAM=$<TARGET_FILE:zelhost>" "-DARGS=${ARG_ARGS}"
                   "-DEXIT=1" "-DEXPECT=${ARG_EXPECT}" "-DSTREAM=stderr" "-DLINES=1"
                   "-DABSENT=${absent}" "-DMAKE=${ARG_MAKE}" "-DREMOVE=${bin}/${input}"
                   "-DSEED=${seed}" "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}"
                   -P ${CMAKE_CURRENT_SOURCE_DIR}/check_command.cmake)
endfunction()

encode_failure(missing ARGS encode ${samples}/absent.wav -o @OUT@
  EXPECT "zelhost: ${samples}/absent.wav: no such file\n")
encode_failure(folder ARGS encode ${samples} -o @OUT@ EXPECT "zelhost: ${samples}: is a folder\n")
encode_failure(empty ARGS encode @IN@ -o @OUT@ MAKE ${cut} 0 @IN@
  EXPECT "zelhost: @IN@: is empty\n")
encode_failure(text ARGS encode ${root}/README.md -o @OUT@
  EXPECT "zelhost: ${root}/README.md: not a RIFF/WAVE file\n")
encode_failure(random ARGS encode @IN@ -o @OUT@ MAKE ${wav} random 3000 @IN@
  EXPECT "zelhost: @IN@: not a RIFF/WAVE file\n")
encode_failure(mp3 ARGS encode @IN@ -o @OUT@ MAKE ${wav} mp3 @IN@
  EXPECT "zelhost: @IN@: not a RIFF/WAVE file (it looks like MP3)\n")
encode_failure(header-cut ARGS encode @IN@ -o @OUT@ MAKE ${cut} 30 @IN@
  EXPECT "zelhost: @IN@: the header ends after 30 bytes\n")
encode_failure(mp3-in-wav ARGS encode @IN@ -o @OUT@ MAKE ${wav} mp3-in-wav @IN@
  EXPECT "zelhost: @IN@: unsupported coding: format tag 0x0055 (MPEG Layer 3)")
encode_failure(zel-input ARGS encode ${samples}/speech-ima.zel -o @OUT@
  EXPECT "speech-ima.zel: unsupported coding: format tag 0x5A45 (ZEL speech codec)")
encode_failure(stereo-to-ima ARGS encode @IN@ -o @OUT@ MAKE ${wav} s16 2 100 @IN@
  EXPECT "zelhost: @IN@: the codec ima is mono only, the input is stereo: use --mono to mix it down\n")
encode_failure(three-channels ARGS encode @IN@ -o @OUT@ --codec pcm16 MAKE ${wav} s16 3 100 @IN@
  EXPECT "zelhost: @IN@: 3 channels: the codecs take mono or stereo (--mono mixes down)\n")
encode_failure(rate-zero ARGS encode @IN@ -o @OUT@ MAKE ${wav} s16 1 100 @IN@ rate0
  EXPECT "zelhost: @IN@: its format gives a sample rate of 0\n")
encode_failure(no-such-folder ARGS encode ${samples}/speech.wav -o ${out}/absent/x.zel
  EXPECT "zelhost: ${out}/absent/x.zel: no such folder: " ": ErrFileNotFound (0x80070002)\n")
encode_failure(output-is-a-folder ARGS encode ${samples}/speech.wav -o ${out}
  EXPECT "zelhost: ${out}: is a folder (-d ${out} writes into it): ErrAccessDenied (0x80070005)\n")
# A failure leaves an earlier file of the output's name as it was; so do the
# refusals of an existing output with -n and of the input as the output.
encode_failure(keeps-the-earlier-output ARGS encode ${root}/README.md -o @OUT@
  EXPECT "README.md: not a RIFF/WAVE file" SEED ${CMAKE_SOURCE_DIR}/samples/speech-ulaw.zel)
encode_failure(no-clobber ARGS encode ${samples}/speech.wav -o @OUT@ -n
  EXPECT "zelhost.encode.no-clobber.zel: exists, and --no-clobber keeps it\n"
  SEED ${CMAKE_SOURCE_DIR}/samples/speech-ulaw.zel)
encode_failure(output-is-the-input ARGS encode @OUT@ -o @OUT@ --codec ulaw
  EXPECT "zelhost.encode.output-is-the-input.zel: is the input file"
  SEED ${CMAKE_SOURCE_DIR}/samples/speech.wav)
if(NOT WIN32)
  # The write fails halfway: the output is to blame, not the input.
  encode_failure(write-fails ARGS encode ${samples}/speech.wav -o /dev/full
    EXPECT "zelhost: /dev/full: cannot write: No space left on device: ErrWriteFault (0x8007001D)\n")
endif()

# What the module would refuse is not written: coded sound above 44100 Hz.
# The words name the limit and the way out.
foreach(row "ima|48000" "ulaw|96000" "alaw|192000" "ima|44101")
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 codec)
  list(GET row 1 rate)
  encode_failure(rate.${codec}.${rate} ARGS encode @IN@ -o @OUT@ --codec ${codec}
    MAKE ${wav} s16 1 100 @IN@ rate=${rate}
    EXPECT "zelhost: @IN@: the import module reads " " only up to 44100 Hz, and the input is ${rate} Hz: use --codec pcm16, or resample it first (sox IN.wav -r 44100 OUT.wav)\n")
endforeach()
# PCM at any rate, and coded sound at 44100, are what it reads.
foreach(row "pcm16|96000" "pcm8|192000" "ulaw|44100")
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 codec)
  list(GET row 1 rate)
  encode_test(rate.${codec}.${rate} ARGS encode @IN@ -o @OUT@ --codec ${codec}
    MAKE ${wav} s16 1 100 @IN@ rate=${rate} READ_BACK)
endforeach()
# A refusal names the format it saw.
encode_failure(rifx ARGS encode @IN@ -o @OUT@ MAKE ${wav} riff-form RIFX @IN@
  EXPECT "zelhost: @IN@: not a RIFF/WAVE file (it is a big-endian RIFX file, which is not read)\n")
encode_failure(aiff ARGS encode @IN@ -o @OUT@ MAKE ${wav} riff-form AIFF @IN@
  EXPECT "zelhost: @IN@: not a RIFF/WAVE file (it looks like AIFF)\n")

zelhost_test(usage.encode-without-output 2 STREAM stderr ARGS encode ${samples}/speech.wav
  EXPECT "encode needs -o OUT.zel" "(see zelhost encode --help)")
zelhost_test(usage.encode-two-inputs 2 STREAM stderr
  ARGS encode ${samples}/speech.wav ${samples}/speech.wav -o ${out}/never.zel
  EXPECT "encode of several files needs -d FOLDER, not -o")
