#include "configuracao/menu/configuracao_controller.h"

#include "core/async.h"

#include <QCoreApplication>
#include <QPointer>

void ConfiguracaoController::sairDoProcesso(int status) {
    // The local database commits every write as it happens, so nothing is left to flush.
    QCoreApplication::exit(status);
}

ConfiguracaoController::ConfiguracaoController(std::shared_ptr<INavigator> navigator,
                                               std::shared_ptr<IDialogs> dialogs, FuncaoSaida sair,
                                               QObject* parent)
    : QObject(parent),
      m_navigator(std::move(navigator)),
      m_dialogs(std::move(dialogs)),
      m_sair(std::move(sair)) {}

void ConfiguracaoController::setIndice(int v) {
    if (m_indice == v)
        return;
    m_indice = v;
    Q_EMIT indiceSelecionadoChanged();
}

void ConfiguracaoController::selecionar(int indice) {
    spawn(selecionarAsync(indice));
}

QCoro::Task<> ConfiguracaoController::selecionarAsync(int indice) {
    QPointer self(this);
    switch (indice) {
        case Voltar:
            m_navigator->substituir(Tela::Home);
            co_return;
        case Customizacao:
        case EmpresaVinculada:
        case CodigosNaoEncontrados:
        case Diagnostico:
            // The entry's section takes the screen's content area.
            break;
        case Sair: {
            const bool sair = co_await m_dialogs->confirm(
                QStringLiteral("Deseja mesmo sair do aplicativo?"), QStringLiteral("SAIR"));
            if (sair)
                m_sair(0);
            // Declined: the content area keeps its section, and so does the rail its selection,
            // or it would mark an entry whose screen is not the one shown.
            co_return;
        }
        default:
            co_return;
    }
    if (self)
        setIndice(indice);
}
