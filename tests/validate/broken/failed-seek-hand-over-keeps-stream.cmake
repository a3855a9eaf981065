# A hand-over whose Seek(0) fails returns its failure and keeps the stream:
# the next Push hands the same stream over again, undescribed. A failing
# SetStream still lets the stream go.
set(edit_file plugin/import/sound_reader_push.cpp)
set(edit_replace [==[  Result r = stream_->Seek(0);
  if (!Failed(r)) r = receptor->SetStream(stream_.Get());]==])
set(edit_with [==[  Result r = stream_->Seek(0);
  if (Failed(r)) return r;
  r = receptor->SetStream(stream_.Get());]==])
set(expect hosts.failed-hand-over=failed)
set(expect_lines [==[the last Seek before SetStream failing: the next Push answered Ok without a new description[^"]*.rule retry, from the sound rules.]==])
