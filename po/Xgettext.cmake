# How the texts are collected: every Translatable("...") in the sources, UTF-8.
set(TOLVESK_XGETTEXT_OPTIONS
    --from-code=UTF-8 --language=C++ --keyword= --keyword=Translatable --no-location
    --package-name=tolvesk "--copyright-holder=The Tolvesk developers")
