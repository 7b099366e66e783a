#pragma once
// Writes a client dataset's delta to the table its statement reads: inserted
// rows, deleted rows and modified rows, each found by all its original values
// (blobs and memos aside). All or nothing.
#include "DbConnection.h"

// The first table after FROM; EDatabaseError when there is none.
QString TableOfStatement(const QString& commandText);
// Raises EDatabaseError (nothing written) when a row is not found or a statement fails.
void ApplyDelta(TDbConnection& db, const QString& commandText, const TDataPacket& delta);
