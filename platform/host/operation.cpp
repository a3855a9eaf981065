#include "platform/host/operation.h"

#include <deque>
#include <map>
#include <mutex>
#include <string>

namespace zel::host {

namespace {

// A deque keeps every name where it was put, so the views in handed-out
// Operations stay valid as the table grows. Interning happens once per call
// site, but call sites of several threads (each with its own Host) may meet
// here, hence the lock.
struct Table {
  std::mutex lock;
  std::deque<std::string> names;
  std::map<std::string, uint32_t, std::less<>> ids;
};

Table& TheTable() {
  static Table* table = new Table;  // never destroyed: static Operations outlive main
  return *table;
}

}  // namespace

Operation Operation::Named(std::string_view name) {
  Table& table = TheTable();
  std::lock_guard<std::mutex> hold(table.lock);
  auto it = table.ids.find(name);
  if (it == table.ids.end()) {
    table.names.emplace_back(name);
    it = table.ids.emplace(table.names.back(), static_cast<uint32_t>(table.names.size() - 1)).first;
  }
  return Operation(it->second, table.names[it->second]);
}

std::optional<Operation> Operation::Find(std::string_view name) {
  Table& table = TheTable();
  std::lock_guard<std::mutex> hold(table.lock);
  auto it = table.ids.find(name);
  if (it == table.ids.end()) return std::nullopt;
  return Operation(it->second, table.names[it->second]);
}

}  // namespace zel::host
