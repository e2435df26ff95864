#pragma once

#include "ui/idialogs.h"
#include "ui/navigator.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <functional>
#include <memory>

// The settings menu: which rail entry is selected and what each entry does. The selected
// entry's section fills the screen's content area (Customizacao when the menu opens).
class ConfiguracaoController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the kiosk")
    Q_PROPERTY(int indiceSelecionado READ indiceSelecionado NOTIFY indiceSelecionadoChanged)
public:
    // CodigosNaoEncontrados and Diagnostico came later: they sit above "Sair" on the rail.
    enum Entrada {
        Voltar = 0,
        Customizacao = 1,
        EmpresaVinculada = 2,
        Sair = 3,
        CodigosNaoEncontrados = 4,
        Diagnostico = 5
    };
    Q_ENUM(Entrada)

    // Ends the process; tests hand in one that only records the status.
    using FuncaoSaida = std::function<void(int)>;
    static void sairDoProcesso(int status);

    ConfiguracaoController(std::shared_ptr<INavigator> navigator, std::shared_ptr<IDialogs> dialogs,
                           FuncaoSaida sair = sairDoProcesso, QObject* parent = nullptr);

    int indiceSelecionado() const { return m_indice; }

    Q_INVOKABLE void selecionar(int indice);
    QCoro::Task<> selecionarAsync(int indice);

Q_SIGNALS:
    void indiceSelecionadoChanged();

private:
    void setIndice(int v);

    std::shared_ptr<INavigator> m_navigator;
    std::shared_ptr<IDialogs> m_dialogs;
    FuncaoSaida m_sair;
    int m_indice = Customizacao;
};
