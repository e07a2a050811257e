// Moves texts between a window's labels and the strings its class keeps for them, in
// one direction per pass: from the strings into the labels, or back.
#pragma once

#include <string>

#include "platform/gtk/WindowHost.h"

class CWindowDataExchange {
public:
    CWindowDataExchange(CWindowHost& host, bool bSaveAndValidate)
        : m_host(host), m_bSaveAndValidate(bSaveAndValidate) {}

    void Text(int nId, std::string& strText) {
        if (m_bSaveAndValidate) {
            strText = m_host.GetControlText(nId);
        } else {
            m_host.SetControlText(nId, strText);
        }
    }

    CWindowHost& m_host;
    const bool m_bSaveAndValidate;
};
