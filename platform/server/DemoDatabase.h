#pragma once
// The demo database: the schema, the demo rows, the demo users' passwords
// (one password for all, from the setting VNM_DEMO_PASSWORD) and the template
// store filled from a folder of template files.
#include "DbConnection.h"
#include <QString>

// Folder of schema.sql and demo.sql: VNM_SCHEMA_DIR of the environment, else the source tree's.
QString SchemaDirectory();
// VNM_DEMO_PASSWORD; EDatabaseError with a clear message when it is unset or empty.
QString DemoPassword();
// Drops the schema's tables, creates them, loads the demo rows, sets every
// user's password and stores each file of templatesDir (empty: none).
void CreateDemoDatabase(TDbConnection& db, const QString& password, const QString& templatesDir);
// A shared database on PostgreSQL, made or brought up to this version by its
// owner: the schema's missing tables, the demo rows when `demo` (over
// everything there), the templates of templatesDir (empty: none), and the
// rights, policies and login roles of ClientAccess, a new role's first
// password being `firstPassword` (every demo user's with the demo rows).
void SetUpSharedDatabase(TDbConnection& owner, const QString& firstPassword, const QString& templatesDir, bool demo);
// Stores the files of a folder in the template store, replacing those of the same name.
void LoadTemplates(TDbConnection& db, const QString& templatesDir);
// The embedded demo database at `path`, built beside it and put in place once
// complete, over an old one when `replace`, else only where there is none
// (EDatabaseError when there is); temporary files of creations that were
// killed are removed.
void CreateDemoDatabaseFile(const QString& path, const QString& password, const QString& templatesDir, bool replace);
