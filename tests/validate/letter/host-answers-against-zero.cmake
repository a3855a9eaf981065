# Every host answer is tested against 0, as the contract tests them: a status
# (1 from a read cut short at the end, StatusIgnored) is taken for a failure
# and passed on.
set(edit_file plugin/module/host_answer.h)
set(edit_replace [==[inline Result FromHost(Result r) { return Failed(r) ? r : Ok; }]==])
set(edit_with [==[inline Result FromHost(Result r) { return r; }]==])
set(expect_rules status-answers)
