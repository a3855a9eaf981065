# The walk skips a pad byte after a chunk of odd size.
set(edit_file plugin/import/header_parser.cpp)
set(edit_replace [==[      default:
        r = SkipFrom(stream, position, walk->Span(size));]==])
set(edit_with [==[      default:
        r = SkipFrom(stream, position + (size & 1), walk->Span(size));]==])
set(expect header.layouts=failed)
