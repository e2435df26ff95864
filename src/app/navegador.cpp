/*
 * Keeps the stack of open screens and announces each change by signal, so the window can follow
 * it. Each TelaAberta shares a small Conclusao with whoever opened it: closing or replacing the
 * screen stores the result there and wakes the waiting coroutine. The stack is changed before the
 * signal goes out, so a slot that reads it sees the new state.
 */
#include "app/navegador.h"

#include "core/async.h"

#include <QDebug>
#include <QTimer>

namespace {
struct FechadaAwaiter {
    std::shared_ptr<TelaAberta::Conclusao> conclusao;
    // A screen closed before anyone waits has its result already, and the coroutine goes on
    // without suspending.
    bool await_ready() const noexcept { return conclusao->resultado.has_value(); }
    void await_suspend(std::coroutine_handle<> h) noexcept { conclusao->espera = h; }
    QVariant await_resume() const { return *conclusao->resultado; }
};
}  // namespace

TelaAberta::TelaAberta(Tela tela, QVariant argumentos, QObject* parent)
    : QObject(parent), m_tela(tela), m_argumentos(std::move(argumentos)) {}

QString TelaAberta::caminho() const {
    switch (m_tela) {
        case Tela::Splash:
            return QStringLiteral("/");
        case Tela::Vinculacao:
            return QStringLiteral("/vinculacao/");
        case Tela::Home:
            return QStringLiteral("/home/");
        case Tela::Autenticacao:
            return QStringLiteral("/home/autenticacao/");
        case Tela::Configuracao:
            return QStringLiteral("/home/autenticacao/configuracao/");
        case Tela::Recortar:
            return QStringLiteral("/home/autenticacao/configuracao/customizacao/crop/");
    }
    return QString();
}

void TelaAberta::concluir(const QVariant& resultado) {
    // The first result stands; later calls change nothing.
    if (m_conclusao->resultado)
        return;
    m_conclusao->resultado = resultado;
    if (!m_conclusao->espera)
        return;
    // The copy of the shared pointer keeps the handle reachable after the screen is deleted, and
    // the exchange empties it so the coroutine resumes only once.
    QTimer::singleShot(0, [c = m_conclusao] {
        if (auto h = std::exchange(c->espera, nullptr))
            h.resume();
    });
}

Navegador::Navegador(TelaInicial telaInicial, QObject* parent)
    : QObject(parent), m_telaInicial(std::move(telaInicial)) {}

Navegador::~Navegador() = default;

QList<Tela> Navegador::pilha() const {
    QList<Tela> telas;
    for (const TelaAberta* t : m_pilha)
        telas << t->tela();
    return telas;
}

TelaAberta* Navegador::empilhar(Tela tela, QVariant argumentos) {
    auto* aberta = new TelaAberta(tela, std::move(argumentos), this);
    m_pilha.append(aberta);
    Q_EMIT empilhada(aberta);
    return aberta;
}

void Navegador::abrir(Tela tela) {
    empilhar(tela, {});
}

void Navegador::substituir(Tela tela) {
    const QList<TelaAberta*> antigas = std::exchange(m_pilha, {});
    auto* aberta = new TelaAberta(tela, {}, this);
    m_pilha.append(aberta);
    Q_EMIT substituida(aberta);
    for (TelaAberta* t : antigas) {
        // Openers still waiting on a replaced screen get an invalid QVariant rather than waiting
        // for ever.
        t->concluir({});
        t->deleteLater();
    }
}

void Navegador::voltarAoInicio() {
    substituir(m_telaInicial());
}

QCoro::Task<QVariant> Navegador::abrirComResultado(Tela tela, QVariant argumentos) {
    TelaAberta* aberta = empilhar(tela, std::move(argumentos));
    // Named: g++ 12 destroys a temporary awaiter twice.
    FechadaAwaiter fechada{aberta->conclusao()};
    co_return co_await fechada;
}

void Navegador::fechar(const QVariant& resultado) {
    // The bottom screen never closes: with two on the stack one goes, with one or none there is
    // only a warning.
    if (m_pilha.size() <= 1) {
        qWarning().noquote() << "Nenhuma tela para fechar acima de"
                             << (m_pilha.isEmpty() ? QString() : m_pilha.last()->caminho());
        return;
    }
    TelaAberta* t = m_pilha.takeLast();
    Q_EMIT desempilhada(t);
    t->concluir(resultado);
    // Deleted later, since slots and QML may still be using the screen while this call runs.
    t->deleteLater();
}
