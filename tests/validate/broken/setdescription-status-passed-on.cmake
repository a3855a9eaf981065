# SetDescription's answer is tested against 0: a receptor that answers with a
# status (StatusIgnored) has Push pass it on, with no sound.
set(edit_file plugin/import/sound_reader_push.cpp)
set(edit_replace [==[  if ((r = FromHost(receptor->SetDescription(&owner->Description))) != Ok) return r;]==])
set(edit_with [==[  if ((r = receptor->SetDescription(&owner->Description)) != Ok) return r;]==])
set(expect hosts.status-answers=failed)
set(expect_lines [==[SetDescription.: Push answered the status StatusIgnored with 0 of [0-9]+ bytes .rule status-answers, from the sound rules.]==])
