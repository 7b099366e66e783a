#pragma once
// A demo database of a test's own on the run's PostgreSQL server (the
// cluster of VNM_PG_URI), so that test processes running side by side never
// meet. Binaries that include this link the server library.
#include "DbConnection.h"
#include "DemoDatabase.h"

#include <QString>
#include <QUrl>
#include <memory>

// The URI as a desk gives it: no user, so that each login is the user's own role.
inline QString DeskUri(const QString& uri)
{
    QUrl url(uri);
    url.setUserName(QString());
    return url.toString();
}

// Creates `name` afresh on `serverUri` and fills it with the demo rows, the
// demo users' password being `password`; returns the new database's URI as a desk gives it.
inline QString CreatePgDemoDatabase(const QString& serverUri, const QString& name, const QString& password)
{
    std::unique_ptr<TDbConnection> admin = TDbConnection::Open(serverUri);
    admin->Execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
    admin->Execute(QStringLiteral("CREATE DATABASE %1").arg(name));
    QUrl url(serverUri);
    url.setPath(QLatin1Char('/') + name);
    CreateDemoDatabase(*TDbConnection::Open(url.toString()), password, QString());
    return DeskUri(url.toString());
}
