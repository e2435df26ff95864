#pragma once

#include <QString>
#include <array>
#include <exception>

// Failures carry a Portuguese message meant for the user: the message is the failure's
// text, on screen and in the logs alike. The stack is captured where the failure is made so the
// last-resort handler and the error dialog can print it. Only the return addresses are taken then;
// turning them into names is the costly part and happens when the stack is first printed, which
// most failures (a product not found, a server that does not answer) never are.
class Exception : public std::exception {
public:
    explicit Exception(QString message);
    ~Exception() override;

    const QString& message() const { return m_message; }
    const QString& stackTrace() const;
    const char* what() const noexcept override;

private:
    QString m_message;
    std::array<void*, 48> m_frames{};
    int m_frameCount = 0;
    mutable QString m_stackTrace;
    mutable bool m_symbolised = false;
    mutable QByteArray m_what;
};

// SQLite, file and type failures of the local storage.
class DatabaseException : public Exception {
public:
    using Exception::Exception;
};

// A value of the wrong type or a missing required value while reading a record.
class TypeException : public Exception {
public:
    using Exception::Exception;
};

// Text of any failure caught as std::exception.
QString exceptionText(const std::exception& e);
// Stack trace of a failure when it carries one, else the trace of the caller.
QString exceptionStack(const std::exception& e);
QString currentStackTrace();

// A failure caught to be shown once its handler is left: a coroutine cannot await inside
// a catch block, so a screen catches into one of these and shows it after.
struct Falha {
    QString texto;
    QString pilha;
    static Falha de(const std::exception& e) { return {exceptionText(e), exceptionStack(e)}; }
};
