/*
 * Holds the interface texts as compiled-in rows and turns them into the nested hash that
 * AppLocalizations reads. Each row is one key with a column per language; buildTable() copies the
 * columns that are present into a hash by language code and files it under the key. textTable()
 * runs that once, on the first lookup, and then hands out the same constant table. A missing text
 * is simply left out, so the choice of a substitute stays with the lookup in
 * AppLocalizations::t().
 */
#include "services/localization.h"

#include <iterator>
#include <utility>

namespace {

// One key with its texts; null where a language has none (the lookup then shows English).
struct Row {
    // The dotted name that callers pass to t(). It has to be unique and plain ASCII: the build
    // step inserts by key, so of two rows with the same key the later one replaces the whole
    // earlier row, and it reads the key as Latin-1. Renaming a key means changing its callers too,
    // since an unknown key produces no error, only the key itself on screen.
    const char *key;
    // The columns are filled by position, and all of them have the same type, so the compiler
    // cannot notice two swapped languages. The order here, with Chinese first, has nothing to do
    // with the order of supportedLanguages(), where English leads.
    const char *zh;
    // The text other languages fall back to, so it should be present in each row. If it were null,
    // a language without its own text would show the raw key. Words in braces are placeholders:
    // count() fills \"{id}\", and callers fill others such as \"{endpoint}\" or \"{path}\". They
    // are matched by their exact spelling, so a translation must keep them unchanged, though it
    // may move them: Japanese puts \"{endpoint}\" at the start of \"link.connected_to\" where
    // English has it at the end.
    const char *en;
    // Null in the \"mode.static.\" and \"mode.effect.\" rows. Null and an empty string are not the
    // same: null leads to the English text, while \"\" would be stored and shown as a blank label.
    const char *es;
    // The last column. A row that ends early still compiles, because aggregate initialisation sets
    // the remaining pointers to null; that has the same effect as writing nullptr. Leaving out a
    // column in the middle instead moves each later text one language to the left, so a gap there
    // needs an explicit nullptr.
    const char *ja;
};

// Effect and static-colour names carry only Chinese and English; Spanish and Japanese
// readers see the English name.
constexpr Row kRows[] = {
    {"app.title", "Tindra", "Tindra", "Tindra", "Tindra"},

    {"tab.color", "彩色", "Color", "Color", "カラー"},
    {"tab.mode", "模式", "Mode", "Modo", "モード"},
    {"tab.custom", "自定义", "Custom", "Personalizado", "カスタム"},
    {"tab.channels", "通道", "Channels", "Canales", "チャンネル"},

    {"colorTabs.ring", "色盘", "Palette", "Paleta", "パレット"},
    {"colorTabs.temp", "色温", "CT", "CT", "色温度"},
    {"colorTabs.single", "单色", "Single", "Monocolor", "単色"},

    {"status.connected", "已连接", "Connected", "Conectado", "接続済み"},

    {"address.title", "设置地址", "Set Address", "Establecer dirección", "アドレス設定"},
    {"address.range", "范围 1-512", "Range 1–512", "Rango 1–512", "範囲 1–512"},
    {"address.hint", "例如 256（1–512）", "e.g., 256 (1–512)", "p.ej., 256 (1–512)", "例: 256 (1–512)"},
    {"address.input_error", "请输入 1-512 的十进制数字", "Enter a decimal number 1–512",
     "Ingrese un número decimal 1–512", "1–512の10進数を入力してください"},

    {"common.cancel", "取消", "Cancel", "Cancelar", "キャンセル"},
    {"common.ok", "确定", "OK", "Aceptar", "OK"},
    {"common.save", "保存", "Save", "Guardar", "保存"},
    {"common.delete", "删除", "Delete", "Eliminar", "削除"},
    {"common.brightness", "亮度", "Brightness", "Brillo", "明るさ"},
    {"common.speed", "速度", "Speed", "Velocidad", "速度"},

    {"action.connect", "连接", "Connect", "Conectar", "接続"},

    {"settings.language", "语言", "Language", "Idioma", "言語"},

    {"language.auto", "跟随系统", "Auto", "Automático", "自動"},
    {"language.zh_native", "简体中文", "简体中文", "简体中文", "简体中文"},
    {"language.en_native", "English", "English", "English", "English"},
    {"language.es_native", "Español", "Español", "Español", "Español"},
    {"language.ja_native", "日本語", "日本語", "日本語", "日本語"},

    {"mode.subtitle", "模式 {id}", "Mode {id}", "Modo {id}", "モード {id}"},
    {"mode.run_time", "运行时间", "Run Time", "Duración", "実行時間"},
    {"unit.minute", "分", "m", "min", "分"},
    {"unit.second", "秒", "s", "s", "秒"},

    {"preset.options", "预设选项", "Preset Options", "Opciones de preset", "プリセット設定"},
    {"preset.weight", "权重", "Weight", "Peso", "重み"},
    {"common.close", "关闭", "Close", "Cerrar", "閉じる"},
    {"settings.connection", "连接", "Connection", "Conexión", "接続"},
    {"link.connected_to", "已连接到 {endpoint}", "Connected to {endpoint}", "Conectado a {endpoint}", "{endpoint} に接続済み"},
    {"link.trying", "正在连接 {endpoint} …", "Trying {endpoint} …", "Probando {endpoint} …", "{endpoint} に接続中 …"},
    {"link.no_answer", "无应答", "no answer", "sin respuesta", "応答なし"},
    {"link.refused", "被拒绝", "refused", "rechazada", "拒否されました"},
    {"link.not_connected", "未连接", "Not connected", "Sin conexión", "未接続"},
    {"link.endpoint_label", "模块地址", "Module address", "Dirección del módulo", "モジュールのアドレス"},
    {"link.endpoint_hint", "主机:端口，例如 192.168.4.1:5000", "host:port, e.g. 192.168.4.1:5000", "host:puerto, p. ej. 192.168.4.1:5000", "ホスト:ポート（例 192.168.4.1:5000）"},
    {"link.connect_here", "连接此地址", "Connect here", "Conectar aquí", "ここに接続"},
    {"link.error_empty", "请输入 主机:端口", "Enter host:port", "Introduce host:puerto", "ホスト:ポートを入力してください"},
    {"link.error_host", "主机名或 IP 地址无效", "Not a valid host name or IP address", "Nombre de host o dirección IP no válidos", "ホスト名または IP アドレスが正しくありません"},
    {"link.error_port_missing", "缺少端口，例如 :5000", "The port is missing, e.g. :5000", "Falta el puerto, p. ej. :5000", "ポートがありません（例 :5000）"},
    {"link.error_port", "端口必须是 1–65535 之间的数字", "The port must be a number from 1 to 65535", "El puerto debe ser un número de 1 a 65535", "ポートは 1〜65535 の数字にしてください"},
    {"monitor.title", "链路监视器", "Link monitor", "Monitor del enlace", "リンクモニター"},
    {"monitor.open", "打开链路监视器", "Open link monitor", "Abrir monitor del enlace", "リンクモニターを開く"},
    {"monitor.show_recv", "显示接收", "Show received", "Mostrar recibidos", "受信を表示"},
    {"monitor.show_query", "显示查询", "Show queries", "Mostrar consultas", "問い合わせを表示"},
    {"monitor.pause", "暂停", "Pause", "Pausar", "一時停止"},
    {"monitor.resume", "继续", "Resume", "Reanudar", "再開"},
    {"monitor.copy", "复制", "Copy", "Copiar", "コピー"},
    {"monitor.copied", "已复制到剪贴板", "Copied to the clipboard", "Copiado al portapapeles", "クリップボードにコピーしました"},
    {"monitor.save", "保存…", "Save…", "Guardar…", "保存…"},
    {"monitor.saved", "已保存到 {path}", "Saved to {path}", "Guardado en {path}", "{path} に保存しました"},
    {"monitor.save_failed", "无法写入 {path}", "Could not write {path}", "No se pudo escribir {path}", "{path} に書き込めませんでした"},
    {"tooltip.power", "输出开/关", "Output on/off", "Salida encendida/apagada", "出力オン/オフ"},
    {"tooltip.settings", "设置", "Settings", "Ajustes", "設定"},
    {"tooltip.address", "DMX 地址——点击修改", "DMX address — click to change", "Dirección DMX: haz clic para cambiarla", "DMX アドレス — クリックで変更"},
    {"tooltip.temperature", "灯具温度", "Fixture temperature", "Temperatura de la luminaria", "照明器具の温度"},
    {"tooltip.battery", "电池电量", "Battery level", "Nivel de batería", "バッテリー残量"},
    {"monitor.column.time", "秒", "s", "s", "秒"},
    {"monitor.column.command", "命令", "command", "comando", "コマンド"},
    {"monitor.column.values", "数值", "values", "valores", "値"},
    {"monitor.column.bytes", "字节", "bytes", "bytes", "バイト"},
    {"a11y.saved_slot", "槽位 {n}", "Slot {n}", "Ranura {n}", "スロット {n}"},
    {"a11y.dialog", "对话框", "Dialog", "Diálogo", "ダイアログ"},
    {"a11y.effects", "效果", "Effects", "Efectos", "エフェクト"},
    {"a11y.presets", "预设", "Presets", "Presets", "プリセット"},
    {"a11y.play", "播放预设", "Play presets", "Reproducir presets", "プリセットを再生"},
    {"a11y.stop", "停止播放", "Stop playing", "Detener", "再生を停止"},
    {"a11y.play_order", "播放顺序", "Play order", "Orden de reproducción", "再生順"},
    {"a11y.in_order", "按顺序", "In order", "En orden", "順番どおり"},
    {"a11y.shuffled", "随机", "Shuffled", "Aleatorio", "シャッフル"},
    {"a11y.navigation", "页面", "Pages", "Páginas", "ページ"},
    {"a11y.color_tabs", "颜色方式", "Colour tabs", "Pestañas de color", "カラーの種類"},
    {"a11y.color_picker", "颜色选择器", "Colour picker", "Selector de color", "カラーピッカー"},
    {"a11y.disk_or_ring", "色盘或色环", "Disk or ring", "Disco o anillo", "ディスクまたはリング"},
    {"a11y.preset_color", "预设颜色 {n}", "Preset colour {n}", "Color predefinido {n}", "プリセットカラー {n}"},
    {"a11y.memory_slot", "记忆 {n}", "Memory {n}", "Memoria {n}", "メモリー {n}"},
    {"a11y.color_temperature", "色温", "Colour temperature", "Temperatura de color", "色温度"},
    {"a11y.single_level", "单色亮度", "Single colour level", "Nivel de color único", "単色レベル"},
    {"preset.clear_all.title", "清空所有预设", "Clear all presets", "Borrar todos los presets",
     "すべてのプリセットを消去"},
    {"preset.clear_all.message", "此操作不可撤销，确认清空？",
     "This cannot be undone. Clear all 50 preset slots?",
     "No se puede deshacer. ¿Borrar las 50 posiciones de presets?",
     "元に戻せません。50 個のプリセット枠をすべて消去しますか？"},
    {"preset.clear_all.cancel", "取消", "Cancel", "Cancelar", "キャンセル"},
    {"preset.clear_all.confirm", "清空", "Clear all", "Borrar todo", "すべて消去"},

    {"mode.static.R", "红", "Red", nullptr, nullptr},
    {"mode.static.B", "蓝", "Blue", nullptr, nullptr},
    {"mode.static.G", "绿", "Green", nullptr, nullptr},
    {"mode.static.G+B", "绿+蓝", "Green+Blue", nullptr, nullptr},
    {"mode.static.Y", "黄", "Yellow", nullptr, nullptr},
    {"mode.static.P", "紫", "Purple", nullptr, nullptr},
    {"mode.static.W", "白", "White", nullptr, nullptr},

    {"mode.effect.custom", "自定义效果", "Custom Effect", nullptr, nullptr},
    {"mode.effect.rgb_change", "三色变色", "RGB Color Change", nullptr, nullptr},
    {"mode.effect.rgbypc_change", "七色变色", "7Color Change", nullptr, nullptr},
    {"mode.effect.rgb_fade", "三色渐变", "RGB Fade", nullptr, nullptr},
    {"mode.effect.rgbypc_fade", "七色渐变", "7Color Fade", nullptr, nullptr},

    {"mode.effect.red_breath", "红色呼吸", "Red Breath", nullptr, nullptr},
    {"mode.effect.green_breath", "绿色呼吸", "Green Breath", nullptr, nullptr},
    {"mode.effect.blue_breath", "蓝色呼吸", "Blue Breath", nullptr, nullptr},
    {"mode.effect.yellow_breath", "黄色呼吸", "Yellow Breath", nullptr, nullptr},
    {"mode.effect.cyan_breath", "青色呼吸", "Cyan-Blue Breath", nullptr, nullptr},
    {"mode.effect.purple_breath", "紫色呼吸", "Purple Breath", nullptr, nullptr},
    {"mode.effect.white_breath", "白色呼吸", "White Breath", nullptr, nullptr},
    {"mode.effect.red_green_breath", "红绿呼吸", "RG Breath", nullptr, nullptr},
    {"mode.effect.red_blue_breath", "红蓝呼吸", "RB Breath", nullptr, nullptr},
    {"mode.effect.green_blue_breath", "绿蓝呼吸", "GB Breath", nullptr, nullptr},

    {"mode.effect.rgbwypc_strobe", "七色频闪", "7Color Strobe", nullptr, nullptr},
    {"mode.effect.red_strobe", "红色频闪", "Red Strobe", nullptr, nullptr},
    {"mode.effect.green_strobe", "绿色频闪", "Green Strobe", nullptr, nullptr},
    {"mode.effect.blue_strobe", "蓝色频闪", "Blue Strobe", nullptr, nullptr},
    {"mode.effect.yellow_strobe", "黄色频闪", "Yellow Strobe", nullptr, nullptr},
    {"mode.effect.cyan_strobe", "青色频闪", "Cyan-Blue Strobe", nullptr, nullptr},
    {"mode.effect.purple_strobe", "紫色频闪", "Purple Strobe", nullptr, nullptr},
    {"mode.effect.white_strobe", "白色频闪", "White Strobe", nullptr, nullptr},

    {"custom.title", "自定义效果", "Custom Effects", "Efectos personalizados", "カスタムエフェクト"},
    {"custom.save", "自定义保存", "Custom Save", "Guardar personalizado", "カスタム保存"},
    {"custom.tip", "提示：点击保存/应用，长按清空该自定义",
     "Tip: Tap Save/Apply, long press to clear this custom",
     "Consejo: Toque Guardar/Aplicar, mantenga para borrar este personalizado",
     "ヒント：保存/適用をタップ、長押しでこのカスタムをクリア"},

    {"custom.mode.jump", "跳变", "Jump", "Salto", "ジャンプ"},
    {"custom.mode.breath", "呼吸", "Breath", "Respiración", "ブレス"},
    {"custom.mode.strobe", "频闪", "Strobe", "Estrobo", "ストロボ"},
    {"custom.mode.fade", "渐变", "Fade", "Fundido", "フェード"},
    {"custom.mode.custom", "自定义", "Custom", "Personalizado", "カスタム"},

    {"cct.warm", "暖光", "Warm", "Cálido", "暖色"},
    {"cct.cold", "冷光", "Cool", "Frío", "寒色"},
    {"cct.preset.warm_white", "暖白", "Warm White", "Blanco cálido", "電球色"},
    {"cct.preset.neutral", "中性白", "Neutral", "Neutro", "昼白色"},
    {"cct.preset.cool_white", "冷白", "Cool White", "Blanco frío", "昼光色"},

    {"channels.reset_to_conventional", "恢复默认颜色", "Reset to conventional colors",
     "Restablecer colores estándar", "標準色に戻す"},

    // Backup of everything the user made.
    {"backup.heading", "备份", "Backup", "Copia de seguridad", "バックアップ"},
    {"backup.export", "导出…", "Export…", "Exportar…", "書き出し…"},
    {"backup.import", "导入…", "Import…", "Importar…", "読み込み…"},
    {"backup.restore", "恢复上次导入前的状态", "Restore the state before the last import",
     "Restaurar el estado anterior a la última importación", "前回の読み込み前の状態に戻す"},
    {"backup.file_filter", "Tindra 备份 (*.json)", "Tindra backups (*.json)", "Copias de Tindra (*.json)",
     "Tindra バックアップ (*.json)"},
    {"backup.confirm.title", "替换当前设置？", "Replace your settings?", "¿Reemplazar tus ajustes?", "現在の設定を置き換えますか？"},
    {"backup.restore.title", "恢复导入前的状态？", "Restore the state before the import?",
     "¿Restaurar el estado anterior a la importación?", "読み込み前の状態に戻しますか？"},
    {"backup.confirm.message", "将被替换：{id}。当前状态会先自动保存。", "This replaces: {id}. The current state is saved first.",
     "Se reemplazará: {id}. El estado actual se guarda antes.", "置き換えられる内容: {id}。現在の状態は先に保存されます。"},
    {"backup.confirm.replace", "替换", "Replace", "Reemplazar", "置き換える"},
    {"backup.count.presets", "{id} 个预设", "{id} presets", "{id} preajustes", "プリセット {id} 件"},
    {"backup.count.playlist", "播放列表设置", "playlist settings", "ajustes de la lista", "プレイリスト設定"},
    {"backup.count.favorites", "{id} 个收藏", "{id} favourites", "{id} favoritos", "お気に入り {id} 件"},
    {"backup.count.custom_colors", "{id} 个自定义颜色", "{id} custom colours", "{id} colores personalizados",
     "カスタムカラー {id} 色"},
    {"backup.count.custom_slots", "{id} 个存储位", "{id} slots", "{id} ranuras", "スロット {id} 件"},
    {"backup.count.channel_colors", "{id} 个通道颜色", "{id} channel colours", "{id} colores de canal",
     "チャンネルカラー {id} 色"},
    {"backup.count.language", "语言", "language", "idioma", "言語"},
    {"backup.count.endpoint", "模块地址", "module address", "dirección del módulo", "モジュールのアドレス"},
    {"backup.count.nothing", "空设置", "empty settings", "ajustes vacíos", "空の設定"},
    {"backup.count.separator", "、", ", ", ", ", "、"},
    {"backup.done.export", "已保存备份 {id}", "Backup saved as {id}", "Copia guardada como {id}",
     "バックアップを {id} に保存しました"},
    {"backup.done.import", "已导入备份", "Backup imported", "Copia importada", "バックアップを読み込みました"},
    {"backup.done.restore", "已恢复导入前的状态", "The state before the import is back",
     "Se restauró el estado anterior a la importación", "読み込み前の状態に戻しました"},
    {"backup.error.title", "无法导入此文件", "This file cannot be imported", "No se puede importar este archivo",
     "このファイルは読み込めません"},
    {"backup.error.damaged", "文件已损坏（不是有效的 JSON）。", "The file is damaged (not valid JSON).",
     "El archivo está dañado (JSON no válido).", "ファイルが壊れています（有効な JSON ではありません）。"},
    {"backup.error.format", "这不是 Tindra 备份文件。", "This is not a Tindra backup.", "No es una copia de seguridad de Tindra.",
     "Tindra のバックアップではありません。"},
    {"backup.error.version", "此备份来自更新版本的 Tindra（格式版本 {id}）。",
     "This backup comes from a newer Tindra (format version {id}).",
     "Esta copia viene de un Tindra más reciente (versión de formato {id}).",
     "このバックアップは新しい Tindra のものです（形式バージョン {id}）。"},
    {"backup.error.unknown_key", "备份中有未知设置：{id}", "Unknown setting in the backup: {id}",
     "Ajuste desconocido en la copia: {id}", "バックアップに不明な設定があります: {id}"},
    {"backup.error.value", "备份中的值无效：{id}", "Invalid value in the backup: {id}", "Valor no válido en la copia: {id}",
     "バックアップの値が無効です: {id}"},
    {"backup.error.too_large", "文件太大，不是备份文件。", "The file is too large to be a backup.",
     "El archivo es demasiado grande para ser una copia.", "ファイルが大きすぎます。バックアップではありません。"},
    {"backup.error.unreadable", "无法读取 {id}。", "{id} cannot be read.", "No se puede leer {id}.", "{id} を読み込めません。"},
    {"backup.error.write", "无法写入 {id}，未做任何更改。", "{id} could not be written; nothing was changed.",
     "No se pudo escribir {id}; no se cambió nada.", "{id} を書き込めませんでした。何も変更されていません。"},
    {"backup.error.no_previous", "还没有导入前保存的状态。", "There is no state saved before an import yet.",
     "Aún no hay un estado guardado antes de una importación.", "読み込み前に保存された状態はまだありません。"},

    // Finding an effect on the Mode page.
    {"mode.search", "搜索效果", "Search effects", "Buscar efectos", "エフェクトを検索"},
    {"mode.search.hint", "名称或编号", "Name or number", "Nombre o número", "名前または番号"},
    {"mode.search.none", "没有匹配的效果", "No effect matches", "Ningún efecto coincide", "一致するエフェクトはありません"},
    {"mode.favorites.only", "只显示收藏", "Show favourites only", "Mostrar solo favoritos", "お気に入りだけを表示"},
    {"mode.favorites.all", "显示全部效果", "Show every effect", "Mostrar todos los efectos", "すべてのエフェクトを表示"},
    {"mode.favorites.none", "还没有收藏：点效果卡片上的星标即可收藏", "No favourites yet: tap the star on an effect to mark it",
     "Aún no hay favoritos: toca la estrella de un efecto para marcarlo",
     "お気に入りはまだありません。エフェクトの星をタップして登録します"},
    {"mode.favorite.add", "加入收藏", "Add to favourites", "Añadir a favoritos", "お気に入りに追加"},
    {"mode.favorite.remove", "取消收藏", "Remove from favourites", "Quitar de favoritos", "お気に入りから外す"},
    {"monitor.value.level", "级别", "level", "nivel", "レベル"},
    {"monitor.value.speed", "速度", "speed", "velocidad", "速度"},
    {"monitor.value.effect", "效果", "effect", "efecto", "エフェクト"},
    {"monitor.value.on", "开", "on", "encendido", "オン"},
    {"monitor.value.off", "关", "off", "apagado", "オフ"},
    {"monitor.value.warm", "暖", "warm", "cálido", "暖色"},
    {"monitor.value.cold", "冷", "cold", "frío", "寒色"},
    {"monitor.value.mode", "模式", "mode", "modo", "モード"},
    {"monitor.value.count", "数量", "count", "cantidad", "個数"},
    {"monitor.value.channel", "通道", "channel", "canal", "チャンネル"},
    {"monitor.value.address", "地址", "address", "dirección", "アドレス"},
    {"monitor.value.temperature", "温度", "temperature", "temperatura", "温度"},
    {"monitor.value.battery", "电量", "battery", "batería", "バッテリー"},
    {"monitor.value.code", "代码", "code", "código", "コード"},
    {"monitor.value.unrecognised", "无法识别", "unrecognised", "no reconocido", "認識できません"},
    {"monitor.value.sent", "已发送", "sent", "enviado", "送信"},
    {"monitor.value.received", "已接收", "received", "recibido", "受信"},
    {"monitor.file.look_in", "位置：", "Look in:", "Buscar en:", "場所:"},
    {"monitor.file.name", "文件名：", "File name:", "Nombre de archivo:", "ファイル名:"},
    {"monitor.file.type", "文件类型：", "Files of type:", "Tipo de archivo:", "ファイルの種類:"},
    {"monitor.file.text_filter", "文本文件 (*.txt)", "Text files (*.txt)", "Archivos de texto (*.txt)",
     "テキストファイル (*.txt)"},
    {"status.retrying", "正在重试", "Retrying", "Reintentando", "再試行中"},
    {"live.section", "实时输入", "Live input", "Entrada en vivo", "ライブ入力"},
    {"live.source", "输入", "Input", "Entrada", "入力"},
    {"live.off", "关闭", "Off", "Apagada", "オフ"},
    {"live.sacn", "sACN", "sACN", "sACN", "sACN"},
    {"live.artnet", "Art-Net", "Art-Net", "Art-Net", "Art-Net"},
    {"live.ola", "OLA", "OLA", "OLA", "OLA"},
    {"live.universe", "域", "Universe", "Universo", "ユニバース"},
    {"live.address", "起始地址", "Start address", "Dirección inicial", "開始アドレス"},
    {"live.personality", "通道配置", "Personality", "Personalidad", "パーソナリティ"},
    {"live.personality.colour", "颜色（4 通道）", "Colour (4 slots)", "Color (4 canales)", "カラー（4 ch）"},
    {"live.personality.channels", "通道（20 通道）", "Channels (20 slots)", "Canales (20 canales)",
     "チャンネル（20 ch）"},
    {"live.personality.effect", "效果（3 通道）", "Effect (3 slots)", "Efecto (3 canales)", "エフェクト（3 ch）"},
    {"live.interface", "网络接口", "Interface", "Interfaz", "インターフェース"},
    {"live.interface.all", "全部", "All", "Todas", "すべて"},
    {"live.banner.following", "正在跟随 {protocol} 域 {universe}，来自 {source} · {rate} Hz",
     "Following {protocol} universe {universe} from {source} · {rate} Hz",
     "Siguiendo {protocol} universo {universe} de {source} · {rate} Hz",
     "{source} の {protocol} ユニバース {universe} に追従中 · {rate} Hz"},
    {"live.banner.lost", "实时输入已中断，灯保持最后的状态", "Live input lost; the light keeps its last look",
     "Entrada en vivo perdida; la luz conserva su último aspecto", "ライブ入力が途切れました。照明は最後の状態のままです"},
    {"live.banner.paused", "实时输入已暂停，由页面控制", "Live input paused; the pages control the light",
     "Entrada en vivo en pausa; las páginas controlan la luz", "ライブ入力を一時停止中。ページで操作できます"},
    {"live.pause", "暂停", "Pause", "Pausar", "一時停止"},
    {"live.resume", "继续", "Resume", "Reanudar", "再開"},
    {"live.bind_error", "无法接收：{error}", "Cannot listen: {error}", "No se puede escuchar: {error}",
     "受信できません: {error}"},
    {"live.artnet_address", "网络:子网:域", "Net:Sub-Net:Universe", "Red:Subred:Universo", "ネット:サブネット:ユニバース"},
    {"live.universe.refused", "“{value}”不是可用的域；可用：{accepted}", "\"{value}\" is not a universe here; accepted: {accepted}",
     "\"{value}\" no es un universo válido aquí; se aceptan: {accepted}",
     "「{value}」は使えないユニバースです。使用可能: {accepted}"},
    {"monitor.filter_live", "实时输入", "Live input", "Entrada en vivo", "ライブ入力"},
    {"monitor.live_row", "{protocol} 域 {universe} · {source} · 优先级 {priority} · {rate} Hz",
     "{protocol} universe {universe} · {source} · priority {priority} · {rate} Hz",
     "{protocol} universo {universe} · {source} · prioridad {priority} · {rate} Hz",
     "{protocol} ユニバース {universe} · {source} · 優先度 {priority} · {rate} Hz"},
};

// Converts the rows once, so that a lookup costs two hash searches instead of a scan through all
// rows with a string comparison for each. It reads only the constant array and can therefore run
// at any time, even while other static objects are still being built.
localization_internal::TextTable buildTable()
{
    localization_internal::TextTable table;
    // There is at most one entry per row, so reserving the row count up front avoids growing and
    // rehashing the outer hash during the loop. The count comes from the array itself and follows
    // when rows are added.
    table.reserve(static_cast<qsizetype>(std::size(kRows)));
    for (const Row &row : kRows) {
        // A fresh hash for each row; one reused across rows would carry the previous key's text
        // into a language that this row leaves out.
        QHash<QString, QString> texts;
        // This is where a column gets its language code. The codes must match what
        // languageCodeOf() returns, as t() searches with exactly that string: a column filed as
        // \"zh_CN\" would never be found by a lookup for \"zh\". A new language needs a column in
        // Row, a pair here, and an entry in both the delegate's list and supportedLanguages(),
        // besides a LocaleMode of its own if users are to choose it.
        const std::pair<const char *, const char *> languages[] = {
            {"zh", row.zh}, {"en", row.en}, {"es", row.es}, {"ja", row.ja}};
        // Only texts that exist are stored, which is what lets t() see a gap. The row for
        // \"mode.static.R\" gives two entries, zh and en; a Japanese lookup finds no \"ja\", takes
        // \"en\" and shows \"Red\". Codes are ASCII, so Latin-1 is enough for them, but the texts
        // hold Chinese, Japanese and accented letters and must be decoded as UTF-8. That relies on
        // the compiler storing these literals as UTF-8; with another execution character set they
        // would come out garbled.
        for (const auto &[code, text] : languages)
            if (text)
                texts.insert(QString::fromLatin1(code), QString::fromUtf8(text));
        // QHash is implicitly shared, so this stores a reference to the row's data rather than
        // copying each text. insert() overwrites an existing key and does not merge, so the
        // languages of one key cannot be spread over two rows.
        table.insert(QString::fromLatin1(row.key), texts);
    }
    return table;
}

} // namespace

// Declared in the header and defined here, so the lookup code can use the table without seeing the
// rows or how they are stored. Both t() and count() go through it.
const localization_internal::TextTable &localization_internal::textTable()
{
    // Built on the first call, so a program that shows no text never pays for it. The language
    // guarantees that a local static is initialised once even if several threads arrive together;
    // the others wait until the table is complete. It is const from then on, so later reads need
    // no lock, and changing the interface language never rebuilds it, because it already holds the
    // texts of each language.
    static const TextTable table = buildTable();
    // The reference stays valid until static objects are destroyed at program exit, so callers may
    // hold iterators into the table during a lookup, as t() does. What t() returns is a QString of
    // its own, not a reference into the table, so count() can replace the placeholder in it
    // without touching the stored text.
    return table;
}
