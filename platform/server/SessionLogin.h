#pragma once
// ProgramLogin: checks the user's password, block, program and companies and
// builds the 16-element login reply.
#include "DbConnection.h"
#include "VNmTolvaDmr.h"

enum TLoginStatus { lsAccepted = 0, lsRefused = 1, lsAcceptedWithHandOff = 2 };

// On lsRefused the error text says why and the session stays logged out.
TLoginStatus LoginUser(TDbConnection& db, const Variant& request, Variant& reply, QString& errorText,
                       TServerSession& session);
// The framework's comma text: items separated by commas, an item with a blank,
// a comma or a double quote enclosed in double quotes (inner quotes doubled).
QString CommaText(const QStringList& items);
