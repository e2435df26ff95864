#pragma once

#include "core/async.h"
#include "core/exception.h"
#include "vinculacao/api_vinculacao.h"

#include <QObject>
#include <QStringList>
#include <QVariant>
#include <functional>

// A pairing service client that answers as the test says: every request is counted, and
// the test hands out codes and the pairing through the stored callbacks.
class FakeApiVinculacao : public QObject, public IApiVinculacao {
    Q_OBJECT
    Q_PROPERTY(int chamadas READ chamadas NOTIFY mudou)
    Q_PROPERTY(QString ultimoDocumento READ ultimoDocumento NOTIFY mudou)
public:
    int chamadas() const { return m_chamadas; }
    QString ultimoDocumento() const { return m_documento; }
    // The failure the next request ends with ("" for none).
    QString falha;

    QCoro::Task<> vincular(OnCodigo onCodigo, OnVinculacao onVinculacao, OnEncerrada,
                           QString cpfCnpj, AplicativoVinculadoEnum) override {
        ++m_chamadas;
        m_documento = cpfCnpj;
        m_onCodigo = std::move(onCodigo);
        m_onVinculacao = std::move(onVinculacao);
        Q_EMIT mudou();
        if (!falha.isEmpty())
            throw Exception(falha);
        co_return;
    }

    // Sends a code that expires `segundos` from now (negative: already expired).
    Q_INVOKABLE void enviarCodigo(const QString& codigo, int segundos) {
        if (m_onCodigo)
            m_onCodigo(Vinculacao{codigo, QDateTime::currentDateTime().addSecs(segundos)});
    }
    Q_INVOKABLE void definirFalha(const QString& texto) { falha = texto; }

Q_SIGNALS:
    void mudou();

private:
    int m_chamadas = 0;
    QString m_documento;
    OnCodigo m_onCodigo;
    OnVinculacao m_onVinculacao;
};
