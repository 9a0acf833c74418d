// The rows of a store file's kv table, read with SQLite directly as an outside tool would.
#pragma once

#include <sqlite3.h>

#include <map>
#include <string>

namespace easel::test {

using KvRows = std::map<std::string, std::string>;

// Every row of the kv table of an open database; none when it cannot be read.
inline KvRows kvRowsOf(sqlite3* db) {
    KvRows rows;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM kv", -1, &stmt, nullptr) == SQLITE_OK)
        while (sqlite3_step(stmt) == SQLITE_ROW)
            rows[reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))] =
                reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
    sqlite3_finalize(stmt);
    return rows;
}

}  // namespace easel::test
