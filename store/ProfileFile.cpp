/*
 * Every method holds the object's recursive lock, so Read's nested ReadText call and Write's call
 * into Update lock again on the same thread. Reads go through CReplaceFile::Read into a CIniText,
 * while writes hand an edit to CReplaceFile::Update, which writes back the edited text's GetBytes.
 */
#include "store/ProfileFile.h"

#include "store/ReplaceFile.h"

int CProfileFile::ReadText(CIniText& text) {
    std::lock_guard<std::recursive_mutex> hold(m_cs);
    std::string strBytes;
    const int nRead = CReplaceFile::Read(m_strPath, strBytes);
    // A too-large file keeps only its whole lines, and any other failure leaves the text empty.
    if (nRead == CReplaceFile::kTooLarge)
        strBytes.resize(CIniText::WholeLines(strBytes).size());
    else if (nRead != 0)
        strBytes.clear();
    text = CIniText(std::move(strBytes));
    return nRead;
}

int CProfileFile::Read(const std::string& strSection, const std::string& strKey,
                       std::string& strValue) {
    std::lock_guard<std::recursive_mutex> hold(m_cs);
    CIniText text;
    ReadText(text);
    strValue = text.Read(strSection, strKey);
    // A value that is present but empty also gives -1.
    return strValue.empty() ? -1 : 0;
}

int CProfileFile::Write(const std::string& strSection, const std::string& strKey,
                        const std::string& strValue, int nKeepComment) {
    // Any nonzero Update result, CReplaceFile codes included, becomes -1.
    return Update(
               [&](CIniText& text) { text.Write(strSection, strKey, strValue, nKeepComment); }) == 0
               ? 0
               : -1;
}

int CProfileFile::Update(const std::function<void(CIniText&)>& edit) {
    std::lock_guard<std::recursive_mutex> hold(m_cs);
    return CReplaceFile::Update(m_strPath, [&](const std::string& strOld) {
        CIniText text(strOld);
        edit(text);
        return text.GetBytes();
    });
}
