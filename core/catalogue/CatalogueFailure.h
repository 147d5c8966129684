#pragma once
// Why a statement on the catalogue failed, in words its user can act on where SQLite's own
// are misleading.

#include <string>

namespace SQLite {
class Database;
class Exception;
}  // namespace SQLite

namespace foliot {

// SQLite's reason, except where the catalogue itself explains the failure better: a table
// whose keys are used up makes SQLite say "database or disk is full" on every insert.
std::string failureReason(SQLite::Database& db, const SQLite::Exception& failure);

}  // namespace foliot
