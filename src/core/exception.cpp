/*
 * Captures the call stack of a failure cheaply and turns it into readable text only when asked.
 * The constructor stores raw return addresses; the first call to stackTrace passes them to
 * symbolise and keeps the text in a mutable member for later calls. exceptionText and
 * exceptionStack accept a plain std::exception too and use a dynamic_cast to find out whether it
 * carries its own message and stack. Without glibc the traces are empty strings, while messages
 * work as usual.
 */
#include "core/exception.h"

#include "core/simbolos.h"

#include <QStringList>

#if defined(__GLIBC__)
#include <cxxabi.h>
#include <execinfo.h>
#include <cstdlib>
#endif

namespace {
// Names the frames, skipping the first `skip` (the capture itself).
QString symbolise(void* const* frames, int count, int skip) {
#if defined(__GLIBC__)
    // The array and its strings come in one malloc block, so the single free at the end releases
    // everything.
    char** symbols = backtrace_symbols(frames, count);
    if (!symbols)
        return {};
    QStringList lines;
    for (int i = skip; i < count; ++i) {
        // The executable's own functions by its symbol table; a return address may sit just
        // past its function's end (a call as the last instruction), hence the byte back.
        quintptr deslocamento = 0;
        const QByteArray proprio =
            Simbolos::nomeDoEndereco(static_cast<const char*>(frames[i]) - 1, &deslocamento);
        if (!proprio.isEmpty()) {
            int status = 0;
            char* name = abi::__cxa_demangle(proprio.constData(), nullptr, nullptr, &status);
            // Adding 1 to the offset undoes the byte taken off before the lookup. Numbering starts
            // at 0 after the skipped frames.
            lines << QStringLiteral("#%1 %2+0x%3")
                         .arg(i - skip)
                         .arg(status == 0 && name ? QString::fromUtf8(name)
                                                  : QString::fromLatin1(proprio))
                         .arg(deslocamento + 1, 0, 16);
            std::free(name);
            continue;
        }
        QString line = QString::fromLocal8Bit(symbols[i]);
        // Demangle "binary(_Z...+0x12)" into something a person can read.
        const auto open = line.indexOf(u'(');
        const auto plus = line.indexOf(u'+', open);
        // Needs at least one character between the two signs: "app(+0x12)" has no name to demangle
        // and is kept as it came.
        if (open >= 0 && plus > open + 1) {
            const QByteArray mangled = line.mid(open + 1, plus - open - 1).toLatin1();
            int status = 0;
            char* name = abi::__cxa_demangle(mangled.constData(), nullptr, nullptr, &status);
            if (status == 0 && name) {
                line = QStringLiteral("#%1 %2").arg(i - skip).arg(QString::fromUtf8(name));
                std::free(name);
            }
        }
        lines << line;
    }
    std::free(symbols);
    return lines.join(u'\n');
#else
    Q_UNUSED(frames);
    Q_UNUSED(count);
    Q_UNUSED(skip);
    return {};
#endif
}
}  // namespace

Exception::Exception(QString message) : m_message(std::move(message)) {
#if defined(__GLIBC__)
    m_frameCount = backtrace(m_frames.data(), int(m_frames.size()));
#endif
}

const QString& Exception::stackTrace() const {
    if (!m_symbolised) {
        m_symbolised = true;
        // Frame 0 is the constructor.
        m_stackTrace = symbolise(m_frames.data(), m_frameCount, 1);
    }
    return m_stackTrace;
}

Exception::~Exception() = default;

const char* Exception::what() const noexcept {
    // The UTF-8 bytes live in a member because the returned pointer has to outlive this call.
    if (m_what.isEmpty())
        m_what = m_message.toUtf8();
    return m_what.constData();
}

QString exceptionText(const std::exception& e) {
    if (auto* ex = dynamic_cast<const Exception*>(&e))
        return ex->message();
    return QString::fromUtf8(e.what());
}

QString exceptionStack(const std::exception& e) {
    if (auto* ex = dynamic_cast<const Exception*>(&e))
        return ex->stackTrace();
    // Other exception types hold no stack, so this shows where the failure was handled, not where
    // it was thrown.
    return currentStackTrace();
}

QString currentStackTrace() {
#if defined(__GLIBC__)
    void* frames[48];
    const int count = backtrace(frames, 48);
    // Frame 0 is this function.
    return symbolise(frames, count, 1);
#else
    return {};
#endif
}
