#pragma once
// ProgramLogin: checks the user's password, block, program and companies and
// builds the 16-element login reply.
#include "DbConnection.h"
#include "VNmTolvaDmr.h"

enum TLoginStatus { lsAccepted = 0, lsRefused = 1, lsAcceptedWithHandOff = 2 };

// "Usuario o contraseña incorrectos".
const QString& BadCredentialsMessage();
// False, with the reason in errorText, for a request that is not a login's.
bool LoginRequestValid(const Variant& request, QString& errorText);
// On lsRefused the error text says why and the session stays logged out. On
// PostgreSQL `db` is already the user's own login: PostgreSQL checked the
// password, and the server's tables are reached through its functions.
TLoginStatus LoginUser(TDbConnection& db, const Variant& request, Variant& reply, QString& errorText,
                       TServerSession& session);
// The framework's comma text: items separated by commas, an item with a blank,
// a comma or a double quote enclosed in double quotes (inner quotes doubled).
QString CommaText(const QStringList& items);
