#pragma once
// Databases for the server tests: a fresh one per call, on SQLite (a file in a
// temporary folder) or on PostgreSQL (a database created on the cluster of
// VNM_PG_URI and dropped when the run ends).
#include "DbConnection.h"
#include <gtest/gtest.h>
#include <memory>
#include <string>

extern const char* const kTestPassword;

std::string EngineLabel(const testing::TestParamInfo<TDbEngine>& info);
// False (and the reason) when the engine cannot be reached in this run.
bool EngineAvailable(TDbEngine engine, std::string& reason);

// The connection text of a new empty database.
QString NewDatabase(TDbEngine engine);
std::unique_ptr<TDbConnection> OpenEmptyDatabase(TDbEngine engine);
// The demo database of the engine, built once per run with kTestPassword;
// every call opens a new connection to it.
std::unique_ptr<TDbConnection> OpenDemoDatabase(TDbEngine engine);
// A demo database of its own, for tests that write.
std::unique_ptr<TDbConnection> OpenPrivateDemoDatabase(TDbEngine engine);

#define SKIP_UNLESS_ENGINE(engine)                                        \
    do {                                                                  \
        std::string reason_;                                              \
        if (!EngineAvailable(engine, reason_))                            \
            GTEST_SKIP() << reason_;                                      \
    } while (0)
