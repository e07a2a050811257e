#include "app/PlayLayout.h"

#include "app/Resources.h"
#include "app/Strings.h"
#include "field/PlayField.h"
#include "platform/WindowResources.h"
#include "platform/WindowTemplate.h"

CIntRect GetLayoutRect(int nTemplateId, int nControlId) {
    if (const CWindowTemplate* pLayout = FindWindowTemplate(nTemplateId)) {
        for (const CWindowControl& control : pLayout->m_Controls) {
            if (control.m_nId == nControlId) {
                return ControlRectInPixels(control);
            }
        }
    }
    return CIntRect{};
}

CIntRect GetLayoutClientArea(int nTemplateId) {
    const CWindowTemplate* pLayout = FindWindowTemplate(nTemplateId);
    if (pLayout == nullptr) {
        return CIntRect{};
    }
    return CIntRect{0, 0, DialogUnitsToPixels(pLayout->m_nWidth),
                    DialogUnitsToPixels(pLayout->m_nHeight)};
}

void LayOutPlayField(CPlayField& field) {
    const CIntRect rcPlay = GetLayoutRect(kTemplateMain, kIdPlayArea);
    field.SetPlayArea(rcPlay);
    field.m_rcStart = GetLayoutRect(kTemplateMain, kIdStart);
    field.m_rcStop = GetLayoutRect(kTemplateMain, kIdStop);
    field.m_rcExit = GetLayoutRect(kTemplateMain, kIdExit);
    field.SetTitle(LoadString(kStringTitle));
    field.SetButtonCaptions(LoadString(kStringStart), LoadString(kStringExit),
                            LoadString(kStringStop));
    field.m_rcTitle = GetLayoutRect(kTemplateMain, kIdTitleBox);
    field.SetTargetArea(rcPlay);
}
