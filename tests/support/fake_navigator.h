#pragma once

#include "ui/navigator.h"

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#include <coroutine>
#include <utility>

// Records every screen change a controller asks for, by the screens' names ("Home",
// "Configuracao"; the start again as "inicio"). A screen opened for its result completes at
// once with none or, with holdPushes, waits until the test answers it with
// finishPush(result), as a real screen would.
class FakeNavigator : public QObject, public INavigator {
    Q_OBJECT
    // Replaced stacks: substituir's screens and the starts again.
    Q_PROPERTY(QStringList navigated READ navigated NOTIFY changed)
    // Screens opened on top, with or without a result.
    Q_PROPERTY(QStringList pushed READ pushed NOTIFY changed)
    Q_PROPERTY(int pops READ pops NOTIFY changed)
public:
    static inline const QString inicio = QStringLiteral("inicio");

    bool holdPushes = false;

    QStringList navigated() const { return m_navigated; }
    QStringList pushed() const { return m_pushed; }
    int pops() const { return int(m_pops.size()); }
    QVariantList popResults() const { return m_pops; }
    QVariant lastPushArguments() const { return m_lastArgs; }

    void abrir(Tela tela) override {
        m_pushed << Navegacao::nome(tela);
        Q_EMIT changed();
    }
    void substituir(Tela tela) override {
        m_navigated << Navegacao::nome(tela);
        Q_EMIT changed();
    }
    void voltarAoInicio() override {
        m_navigated << inicio;
        Q_EMIT changed();
    }
    QCoro::Task<QVariant> abrirComResultado(Tela tela, QVariant argumentos) override {
        m_pushed << Navegacao::nome(tela);
        m_lastArgs = argumentos;
        Q_EMIT changed();
        if (!holdPushes)
            co_return QVariant();
        // A plain awaiter resumed from the event loop, like a closed screen: a signal
        // awaiter left connected across pushes could resume a finished push.
        PushAwaiter closed{this};
        const QVariant result = co_await closed;
        co_return result;
    }
    void fechar(const QVariant& result = {}) override {
        m_pops << result;
        Q_EMIT changed();
    }

    Q_INVOKABLE void finishPush(const QVariant& result) {
        // Each push gets the answer given to it, however late it resumes.
        if (PushAwaiter* w = std::exchange(m_waiting, nullptr)) {
            w->result = result;
            QTimer::singleShot(0, this, [h = w->handle] { h.resume(); });
        }
        Q_EMIT pushFinished(result);
    }
    Q_INVOKABLE void clear() {
        m_navigated.clear();
        m_pushed.clear();
        m_pops.clear();
        Q_EMIT changed();
    }

Q_SIGNALS:
    void changed();
    void pushFinished(const QVariant& result);

private:
    struct PushAwaiter {
        FakeNavigator* nav;
        std::coroutine_handle<> handle = nullptr;
        QVariant result = {};
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h) noexcept {
            handle = h;
            nav->m_waiting = this;
        }
        QVariant await_resume() const { return result; }
    };
    PushAwaiter* m_waiting = nullptr;
    QStringList m_navigated, m_pushed;
    QVariantList m_pops;
    QVariant m_lastArgs;
};
