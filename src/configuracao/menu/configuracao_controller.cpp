#include "configuracao/menu/configuracao_controller.h"

#include "core/async.h"

#include <QCoreApplication>
#include <QPointer>

namespace {
const QString rotaMenu = QStringLiteral("/home/autenticacao/configuracao");
}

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

void ConfiguracaoController::abrirInicial() {
    m_navigator->navigate(rotaMenu + QStringLiteral("/customizacao"));
}

void ConfiguracaoController::selecionar(int indice) {
    spawn(selecionarAsync(indice));
}

QCoro::Task<> ConfiguracaoController::selecionarAsync(int indice) {
    QPointer self(this);
    switch (indice) {
        case Voltar:
            m_navigator->navigate(QStringLiteral("/home"));
            break;
        case Customizacao:
            m_navigator->navigate(rotaMenu + QStringLiteral("/customizacao"));
            break;
        case EmpresaVinculada:
            m_navigator->navigate(rotaMenu + QStringLiteral("/vinculacaoConfig"));
            break;
        case CodigosNaoEncontrados:
            m_navigator->navigate(rotaMenu + QStringLiteral("/codigosNaoEncontrados"));
            break;
        case Diagnostico:
            m_navigator->navigate(rotaMenu + QStringLiteral("/diagnostico"));
            break;
        case Sair: {
            const bool sair = co_await m_dialogs->confirm(
                QStringLiteral("Deseja mesmo sair do aplicativo?"), QStringLiteral("SAIR"));
            if (sair)
                m_sair(0);
            // Declined: the outlet keeps its screen, and so does the rail its selection,
            // or it would mark an entry whose screen is not the one shown.
            co_return;
        }
        default:
            co_return;
    }
    if (self)
        setIndice(indice);
}
