/*
 * Keeps at most one error dialog current, using its DialogCloser both to close it and to recognise
 * it after the wait.
 */
#include "home/dialogo_de_erro.h"

#include "core/async.h"
#include "core/exception.h"

#include <QPointer>
#include <utility>

DialogoDeErro::DialogoDeErro(std::shared_ptr<IDialogs> dialogs, int fecharAposMs, QObject* parent)
    : QObject(parent), m_dialogs(std::move(dialogs)), m_fecharAposMs(fecharAposMs) {}

QCoro::Task<> DialogoDeErro::mostrar(QString texto, QString pilha, quint64 consulta) {
    // The controller may be destroyed while the dialog is open, so what follows the wait checks
    // this pointer first.
    QPointer<DialogoDeErro> self(this);
    const auto dialogs = m_dialogs;
    fechar();
    auto fechador = std::make_shared<DialogCloser>();
    m_aberto = fechador;
    m_consulta = consulta;
    Q_EMIT abertoChanged();
    ErrorDialogOptions opcoes;
    opcoes.closeAfterMs = m_fecharAposMs;
    opcoes.takesKeyboard = false;
    opcoes.closer = fechador;
    try {
        QCoro::Task<> dialogo = dialogs->errorWith(texto, pilha, std::move(opcoes));
        co_await std::move(dialogo);
    } catch (const std::exception& e) {
        reportUnhandled(e);
    }
    // If fechar() or a newer dialog has replaced the closer, this older call must leave the state
    // alone.
    if (self && m_aberto == fechador) {
        m_aberto.reset();
        Q_EMIT abertoChanged();
    }
}

void DialogoDeErro::fechar() {
    if (!m_aberto)
        return;
    // Cleared before closing, so the waiting mostrar() does not signal the change again.
    const std::shared_ptr<DialogCloser> fechador = std::exchange(m_aberto, nullptr);
    Q_EMIT abertoChanged();
    fechador->close();
}

void DialogoDeErro::cederA(quint64 consulta) {
    if (m_consulta < consulta)
        fechar();
}
