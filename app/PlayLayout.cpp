/*
 * Copies the main template's rectangles for the play area, the three drawn buttons and the title
 * box into the board, with the title and the button texts.
 */
#include "app/PlayLayout.h"

#include "field/PlayField.h"
#include "res/Resources.h"
#include "res/Strings.h"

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
    // The play rectangle also serves as the target's area.
    field.SetTargetArea(rcPlay);
}
