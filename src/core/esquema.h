#pragma once

class QSqlDatabase;

// The schema of the local database, written once as numbered steps. A new file (version 0)
// and an older one take the same path: each step from the file's version up to the one
// asked for, in order. Step N ends with `PRAGMA user_version = N` in a transaction of its
// own, so a step that fails leaves the file exactly as the step before it left it.
namespace Esquema {
// The last step: the version a file has once every step ran.
inline constexpr int versaoMaisRecente = 6;

// Runs the steps after `de` up to `ate` on an open handle that holds no transaction.
// Throws SqlException from the step that failed, DatabaseException for a version with no
// step.
void migrar(QSqlDatabase& db, int de, int ate);

// The vinculacao (pairing), imagem (banners) and customizacao tables.
void migrarPara1(QSqlDatabase& db);
// The pairing's servidor_local flag, set on the pairings of the local server.
void migrarPara2(QSqlDatabase& db);
// The price read-aloud switch and the codes no source knew.
void migrarPara3(QSqlDatabase& db);
// The scale label layout.
void migrarPara4(QSqlDatabase& db);
// The settings password's verifier and refused attempts.
void migrarPara5(QSqlDatabase& db);
// The daily availability record.
void migrarPara6(QSqlDatabase& db);
}  // namespace Esquema
