#include "records/options/CountryHelper.h"

namespace korvane::records {

namespace {
// The five most used countries first, then the rest by name key, case ignored.
constexpr std::pair<const char*, const char*> kCountries[] = {
    {"US", "UnitedStates"}, {"DE", "Germany"}, {"NL", "Netherlands"}, {"CA", "Canada"}, {"GB", "UnitedKingdom"},
    {"AF", "Afghanistan"}, {"AX", "AlandIslands"}, {"AL", "Albania"}, {"DZ", "Algeria"}, {"AS", "AmericanSamoa"},
    {"AD", "Andorra"}, {"AO", "Angola"}, {"AI", "Anguilla"}, {"AQ", "Antarctica"}, {"AG", "AntiguaAndBarbuda"},
    {"AR", "Argentina"}, {"AM", "Armenia"}, {"AW", "Aruba"}, {"AU", "Australia"}, {"AT", "Austria"},
    {"AZ", "Azerbaijan"}, {"BS", "Bahamas"}, {"BH", "Bahrain"}, {"BD", "Bangladesh"}, {"BB", "Barbados"},
    {"BY", "Belarus"}, {"BE", "Belgium"}, {"BZ", "Belize"}, {"BJ", "Benin"}, {"BM", "Bermuda"}, {"BT", "Bhutan"},
    {"BO", "Bolivia"}, {"BA", "BosniaAndHerzegovina"}, {"BW", "Botswana"}, {"BV", "BouvetIsland"}, {"BR", "Brazil"},
    {"IO", "BritishIndianOceanTerritory"}, {"BN", "BruneiDarussalam"}, {"BG", "Bulgaria"}, {"BF", "BurkinaFaso"},
    {"BI", "Burundi"}, {"KH", "Cambodia"}, {"CM", "Cameroon"}, {"CV", "CapeVerde"}, {"KY", "CaymanIslands"},
    {"CF", "CentralAfricanRepublic"}, {"TD", "Chad"}, {"CL", "Chile"}, {"CN", "China"}, {"CX", "ChristmasIsland"},
    {"CC", "CocoskeelingIslands"}, {"CO", "Colombia"}, {"KM", "Comoros"}, {"CG", "Congo"}, {"CD", "CongoRepublic"},
    {"CK", "CookIslands"}, {"CR", "Costa_Rica"}, {"CI", "CoteIvoire"}, {"HR", "Croatia"}, {"CU", "Cuba"},
    {"CY", "Cyprus"}, {"CZ", "CzechRepublic"}, {"DK", "Denmark"}, {"DJ", "Djibouti"}, {"DM", "Dominica"},
    {"DO", "DominicanRepublic"}, {"EC", "Ecuador"}, {"EG", "Egypt"}, {"SV", "ElSalvador"}, {"GQ", "EquatorialGuinea"},
    {"ER", "Eritrea"}, {"EE", "Estonia"}, {"ET", "Ethiopia"}, {"FK", "FalklandIslandsMalvinas"},
    {"FO", "FaroeIslands"}, {"FJ", "Fiji"}, {"FI", "Finland"}, {"FR", "France"}, {"GF", "FrenchGuiana"},
    {"PF", "FrenchPolynesia"}, {"TF", "FrenchSouthernTerritories"}, {"GA", "Gabon"}, {"GM", "Gambia"},
    {"GE", "Georgia"}, {"GH", "Ghana"}, {"GI", "Gibraltar"}, {"GR", "Greece"}, {"GL", "Greenland"}, {"GD", "Grenada"},
    {"GP", "Guadeloupe"}, {"GU", "Guam"}, {"GT", "Guatemala"}, {"GG", "Guernsey"}, {"GN", "Guinea"},
    {"GW", "GuineaBissau"}, {"GY", "Guyana"}, {"HT", "Haiti"}, {"HM", "HeardIslandAndMcdonaldIslands"},
    {"HN", "Honduras"}, {"HK", "HongKong"}, {"HU", "Hungary"}, {"IS", "Iceland"}, {"IN", "India"},
    {"ID", "Indonesia"}, {"IR", "IranIslamicRepublicOf"}, {"IQ", "Iraq"}, {"IE", "Ireland"}, {"IM", "IsleOfMan"},
    {"IL", "Israel"}, {"IT", "Italy"}, {"JM", "Jamaica"}, {"JP", "Japan"}, {"JE", "Jersey"}, {"JO", "Jordan"},
    {"KZ", "Kazakhstan"}, {"KE", "Kenya"}, {"KI", "Kiribati"}, {"KP", "KoreaDemocraticPeopleRepublicOf"},
    {"KR", "KoreaRepublicOf"}, {"KW", "Kuwait"}, {"KG", "Kyrgyzstan"}, {"LA", "LaoPeopleDemocraticRepublic"},
    {"LV", "Latvia"}, {"LB", "Lebanon"}, {"LS", "Lesotho"}, {"LR", "Liberia"}, {"LY", "LibyanArabJamahiriya"},
    {"LI", "Liechtenstein"}, {"LT", "Lithuania"}, {"LU", "Luxembourg"}, {"MO", "Macao"},
    {"MK", "MacedoniaTheFormerYugoslavRepublicOf"}, {"MG", "Madagascar"}, {"MW", "Malawi"}, {"MY", "Malaysia"},
    {"MV", "Maldives"}, {"ML", "Mali"}, {"MT", "Malta"}, {"MH", "MarshallIslands"}, {"MQ", "Martinique"},
    {"MR", "Mauritania"}, {"MU", "Mauritius"}, {"YT", "Mayotte"}, {"MX", "Mexico"},
    {"FM", "MicronesiaFederatedStatesOf"}, {"MD", "Moldova"}, {"MC", "Monaco"}, {"MN", "Mongolia"},
    {"ME", "Montenegro"}, {"MS", "Montserrat"}, {"MA", "Morocco"}, {"MZ", "Mozambique"}, {"MM", "Myanmar"},
    {"NA", "Namibia"}, {"NR", "Nauru"}, {"NP", "Nepal"}, {"AN", "NetherlandsAntilles"}, {"NC", "NewCaledonia"},
    {"NZ", "NewZealand"}, {"NI", "Nicaragua"}, {"NE", "Niger"}, {"NG", "Nigeria"}, {"NU", "Niue"},
    {"NF", "NorfolkIsland"}, {"MP", "NorthernMarianaIslands"}, {"NO", "Norway"}, {"OM", "Oman"}, {"PK", "Pakistan"},
    {"PW", "Palau"}, {"PS", "PalestinianTerritoryOccupied"}, {"PA", "Panama"}, {"PG", "PapuaNewGuinea"},
    {"PY", "Paraguay"}, {"PE", "Peru"}, {"PH", "Philippines"}, {"PN", "Pitcairn"}, {"PL", "Poland"},
    {"PT", "Portugal"}, {"PR", "PuertoRico"}, {"QA", "Qatar"}, {"RE", "Reunion"}, {"RO", "Romania"}, {"RU", "Russia"},
    {"RW", "Rwanda"}, {"BL", "SaintBarthelemy"}, {"SH", "SaintHelena"}, {"KN", "SaintKittsAndNevis"},
    {"LC", "SaintLucia"}, {"MF", "SaintMartin"}, {"PM", "SaintPierreAndMiquelon"},
    {"VC", "SaintVincentAndTheGrenadines"}, {"WS", "Samoa"}, {"SM", "SanMarino"}, {"ST", "SaoTomeAndPrincipe"},
    {"SA", "SaudiArabia"}, {"SN", "Senegal"}, {"RS", "Serbia"}, {"SC", "Seychelles"}, {"SL", "SierraLeone"},
    {"SG", "Singapore"}, {"SK", "Slovakia"}, {"SI", "Slovenia"}, {"SB", "SolomonIslands"}, {"SO", "Somalia"},
    {"ZA", "SouthAfrica"}, {"GS", "SouthGeorgiaAndTheSouthSandwichIslands"}, {"ES", "Spain"}, {"LK", "SriLanka"},
    {"SD", "Sudan"}, {"SR", "Suriname"}, {"SJ", "SvalbardAndJanMayen"}, {"SZ", "Swaziland"}, {"SE", "Sweden"},
    {"CH", "Switzerland"}, {"SY", "SyrianArabRepublic"}, {"TW", "Taiwan"}, {"TJ", "Tajikistan"},
    {"TZ", "TanzaniaUnitedRepublicOf"}, {"TH", "Thailand"}, {"TL", "TimorLeste"}, {"TG", "Togo"}, {"TK", "Tokelau"},
    {"TO", "Tonga"}, {"TT", "TrinidadAndTobago"}, {"TN", "Tunisia"}, {"TR", "Turkey"}, {"TM", "Turkmenistan"},
    {"TC", "TurksAndCaicosIslands"}, {"TV", "Tuvalu"}, {"UG", "Uganda"}, {"UA", "Ukraine"},
    {"AE", "UnitedArabEmirates"}, {"UM", "UnitedStatesMinorOutlyingIslands"}, {"UY", "Uruguay"}, {"UZ", "Uzbekistan"},
    {"VU", "Vanuatu"}, {"VA", "VaticanCityState"}, {"VE", "Venezuela"}, {"VN", "VietNam"},
    {"VG", "VirginIslandsBritish"}, {"VI", "VirginIslandsUs"}, {"WF", "WallisAndFutuna"}, {"EH", "WesternSahara"},
    {"YE", "Yemen"}, {"ZM", "Zambia"}, {"ZW", "Zimbabwe"},
};
} // namespace

const QList<Country>& CountryHelper::countries()
{
    static const QList<Country> table = [] {
        QList<Country> list;
        list.reserve(qsizetype(std::size(kCountries)));
        for (const auto& [code, name] : kCountries)
            list.append({QString::fromLatin1(code), QString::fromLatin1(name)});
        return list;
    }();
    return table;
}

const QList<DropdownValue>& CountryHelper::getCountryDropdown()
{
    static const QList<DropdownValue> dropdown = [] {
        QList<DropdownValue> list;
        list.reserve(countries().size());
        for (const Country& country : countries()) {
            DropdownValue item;
            item.name = country.name;
            item.value = country.code;
            list.append(std::move(item));
        }
        return list;
    }();
    return dropdown;
}

std::optional<Country> CountryHelper::getCountryByCode(const QString& code)
{
    for (const Country& country : countries())
        if (country.code == code)
            return country;
    return std::nullopt;
}

std::optional<Country> CountryHelper::getCountryCodeByName(const QString& name)
{
    for (const Country& country : countries())
        if (country.name == name)
            return country;
    return std::nullopt;
}

} // namespace korvane::records
