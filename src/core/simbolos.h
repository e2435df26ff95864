#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// Names of the running executable's own functions for stack traces. The C library names a
// return address only from the dynamic symbols, and an executable exports almost none, so
// a trace would read "tarvio(+0x1a2b3c)". The package strips the debug information into a
// separate file but keeps the symbol table (.symtab); this reads it once, from the
// executable itself, and answers "which function holds this address". Linux only; empty
// elsewhere, or when the table was stripped too.
namespace Simbolos {

// The function of the running executable that holds `endereco` (a return address), as its
// mangled name and the offset into it; an empty name when the address is not in the
// executable or the executable has no symbol table.
QByteArray nomeDoEndereco(const void* endereco, quintptr* deslocamento = nullptr);

// The executable's build ID in hexadecimal (the name of its separate debug file under
// /usr/lib/debug/.build-id/), empty when it carries none.
QString buildId();

}  // namespace Simbolos
