// The brand keys the interface promises, written out once more so that the host patterns and the
// generated table are both checked against a list that neither of them produced.
export const EXPECTED_BRAND_KEYS = `1and1 1password adidas airbnb airfrance aldinord aldisud aliexpress americanexpress anthropic
apple applemusic appletv asana atlassian bankofamerica barclays battledotnet binance bitbucket bitwarden bluesky
bookingdotcom bosch brave chase cisco claude cloudflare coinbase commerzbank confluence coursera crunchyroll dazn
deezer deutschebahn deutschebank deutschepost deutschetelekom dhl digitalocean discord docker dpd dropbox duckduckgo
duolingo ea easyjet ebay edeka epicgames etsy evernote expedia expressvpn facebook fedex figma firebase firefox fitbit
garmin github gitlab gmail gmx godaddy gogdotcom google googlecalendar googlechrome googledrive googlemaps googlepay
googleplay hbo hbomax hermes hetzner hsbc huawei icloud ikea instagram ionos itchdotio jetbrains jira kaufland klarna
klm lastpass lg lidl line linear lufthansa lyft mastercard mastodon max mediamarkt medium monzo mozilla mullvad n26
namecheap netcup netflix netlify newbalance nike nokia nordvpn notion npm o2 oneplus openstreetmap openvpn opera otto
paramountplus patreon paypal paysafe pinterest playstation plex postman proton protonmail protonvpn puma reddit
revolut rewe ring riotgames roblox rtl ryanair samsung sentry shopify siemens signal sky snapchat sony soundcloud
sparkasse spotify squarespace stackoverflow steam strava stripe substack supabase telefonica telegram tesla threads
tidal tiktok todoist trello tripadvisor tumblr tuta twitch uber ubisoft udemy underarmour uniqlo ups vercel viber
vimeo visa vodafone wechat wellsfargo whatsapp wikipedia wireguard wise wix wordpress x xiaomi xing youtube zalando
zara zdf zoom`.split(/\s+/)

export const EXPECTED_WILDCARD_BRANDS = `adidas airbnb airfrance barclays bosch dhl dpd ebay expedia gmx google hsbc ionos
kaufland lidl mediamarkt netflix paypal pinterest sky sony spotify tripadvisor vodafone youtube zalando`.split(/\s+/)
