#pragma once

#include "core/exception.h"

// The cloud API answered with a success status the kiosk does not expect; the text is the
// answer's status text (may be empty).
class ApiException : public Exception {
public:
    explicit ApiException(QString message = {}) : Exception(std::move(message)) {}
};

// The cloud API answered without content (204): the product is unknown.
class NoContentException : public Exception {
public:
    NoContentException() : Exception(QStringLiteral("Resposta vazia.")) {}
};

// The management system no longer knows this kiosk's pairing.
class VinculacaoNaoRealizadaException : public Exception {
public:
    VinculacaoNaoRealizadaException() : Exception(QStringLiteral("Vinculação não realizada!")) {}
};

// The management system refused the settings password.
class SenhaInvalidaException : public Exception {
public:
    SenhaInvalidaException() : Exception(QStringLiteral("Senha inválida")) {}
};
