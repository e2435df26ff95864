#pragma once

#include "ui/navigator.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <coroutine>
#include <functional>
#include <memory>
#include <optional>

// One screen on the stack: what the window builds and shows, and the result its opener
// waits for.
class TelaAberta : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("opened by the navigator")
    Q_PROPERTY(int tela READ telaInt CONSTANT)
    // The screen's place in the state the acceptance suite reads, e.g. "/home/".
    Q_PROPERTY(QString caminho READ caminho CONSTANT)
    // Fades in (the password, settings, crop and pairing screens) rather than growing in.
    Q_PROPERTY(bool fadeIn READ fadeIn CONSTANT)
    Q_PROPERTY(QVariant argumentos READ argumentos CONSTANT)
public:
    TelaAberta(Tela tela, QVariant argumentos, QObject* parent = nullptr);

    Tela tela() const { return m_tela; }
    int telaInt() const { return int(m_tela); }
    QString caminho() const;
    bool fadeIn() const { return m_tela != Tela::Splash && m_tela != Tela::Home; }
    QVariant argumentos() const { return m_argumentos; }

    // Outlives the screen: whoever opened it waits on it for the result.
    struct Conclusao {
        std::optional<QVariant> resultado;
        std::coroutine_handle<> espera;
    };
    std::shared_ptr<Conclusao> conclusao() const { return m_conclusao; }
    // Hands the result to the waiter from the event loop, never from inside a screen change.
    void concluir(const QVariant& resultado);

private:
    Tela m_tela;
    QVariant m_argumentos;
    std::shared_ptr<Conclusao> m_conclusao = std::make_shared<Conclusao>();
};

// The kiosk's stack of screens. The window's StackView follows its signals; the start
// again asks `telaInicial` (the pairing check) which screen comes first.
class Navegador : public QObject, public INavigator {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the kiosk")
public:
    using TelaInicial = std::function<Tela()>;

    explicit Navegador(TelaInicial telaInicial, QObject* parent = nullptr);
    ~Navegador() override;

    void abrir(Tela tela) override;
    void substituir(Tela tela) override;
    void voltarAoInicio() override;
    QCoro::Task<QVariant> abrirComResultado(Tela tela, QVariant argumentos) override;
    void fechar(const QVariant& resultado = {}) override;

    QList<Tela> pilha() const;
    TelaAberta* topo() const { return m_pilha.isEmpty() ? nullptr : m_pilha.last(); }

Q_SIGNALS:
    // The screen goes on top of the stack.
    void empilhada(TelaAberta* tela);
    // The screen replaces every one on the stack.
    void substituida(TelaAberta* tela);
    // The screen on top leaves it.
    void desempilhada(TelaAberta* tela);

private:
    TelaAberta* empilhar(Tela tela, QVariant argumentos);

    TelaInicial m_telaInicial;
    QList<TelaAberta*> m_pilha;
};
