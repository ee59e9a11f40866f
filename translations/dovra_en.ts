<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>Backupfiles</name>
    <message>
        <source>备份数据不完整（%1 字节，应为 %2 字节），未写入</source>
        <translation>The backup data is incomplete (%1 bytes, should be %2 bytes); nothing written</translation>
    </message>
    <message>
        <source>无法建立文件夹 %1</source>
        <translation>Cannot create the folder %1</translation>
    </message>
    <message>
        <source>文件 %1 未能写入（%2）</source>
        <translation>The file %1 could not be written (%2)</translation>
    </message>
    <message>
        <source>文件 %1 写入后读回不符，已删除</source>
        <translation>The file %1 did not read back as written and was deleted</translation>
    </message>
    <message>
        <source>旧备份 %1 未能删除（%2）</source>
        <translation>The old backup %1 could not be deleted (%2)</translation>
    </message>
    <message>
        <source>文件夹 %1 不可写入（%2）</source>
        <translation>The folder %1 cannot be written (%2)</translation>
    </message>
    <message>
        <source>不是文件</source>
        <translation>not a file</translation>
    </message>
    <message>
        <source>旧备份的记录 %1 未能删除（%2）</source>
        <translation>The record %1 of an old backup could not be deleted (%2)</translation>
    </message>
</context>
<context>
    <name>Backupfolder</name>
    <message>
        <source>备份文件夹未能记入 %1</source>
        <translation>The backup folder could not be noted in %1</translation>
    </message>
    <message>
        <source>备份文件夹 %1 的锁文件没有写明由谁持有（已等待 %2 秒）。请确认没有备份在进行，然后删除 %3 再试。</source>
        <translation>The lock file of the backup folder %1 does not say who holds it (waited %2 s). Make sure no backup is running, then delete %3 and try again.</translation>
    </message>
    <message>
        <source>备份文件夹 %1 正由 %2（进程 %3，主机 %4）备份，已等待 %5 秒。请在它结束后再试。</source>
        <translation>The backup folder %1 is in use by %2 (process %3, host %4); waited %5 s. Try again once it has finished.</translation>
    </message>
    <message>
        <source>备份文件夹 %1 正由主机 %4 上的 %2（进程 %3）备份，已等待 %5 秒。别的主机持有的锁不会因时间久而被接管：请在 %4 上确认没有备份在进行（或那台主机已不再运行），然后删除 %6 再试。</source>
        <translation>The backup folder %1 is in use by %2 (process %3) on host %4; waited %5 s. A lock held from another host is never taken over, however old: make sure on %4 that no backup is running (or that host is no longer in use), then delete %6 and try again.</translation>
    </message>
    <message>
        <source>锁文件 %1 无法建立（%2）</source>
        <translation>The lock file %1 could not be made (%2)</translation>
    </message>
    <message>
        <source>已停止等待备份文件夹</source>
        <translation>Stopped waiting for the backup folder</translation>
    </message>
</context>
<context>
    <name>Buttoneditor</name>
    <message>
        <source>模块码</source>
        <translation>Module</translation>
    </message>
    <message>
        <source>命令码</source>
        <translation>Command</translation>
    </message>
    <message>
        <source>参数</source>
        <translation>Parameter</translation>
    </message>
    <message>
        <source>按键数据</source>
        <translation>Button data</translation>
    </message>
    <message>
        <source>父按键ID</source>
        <translation>Parent button ID</translation>
    </message>
    <message>
        <source>本按键ID</source>
        <translation>Button ID</translation>
    </message>
    <message>
        <source>本按键名称</source>
        <translation>Button name</translation>
    </message>
    <message>
        <source>本按键在软件界面上显示</source>
        <translation>Show this button in the program</translation>
    </message>
    <message>
        <source>发送指令%1</source>
        <translation>Command %1</translation>
    </message>
    <message>
        <source>发送指令%1 的%2</source>
        <translation>%2 of command %1</translation>
    </message>
    <message>
        <source>延时</source>
        <translation>Delay</translation>
    </message>
    <message>
        <source>毫秒，0 到 %1</source>
        <translation>ms, 0 to %1</translation>
    </message>
    <message>
        <source>修    改</source>
        <translation>Change</translation>
    </message>
    <message>
        <source>取    消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>“父按键ID”必须是整数。</source>
        <translation>&quot;Parent button ID&quot; must be a whole number.</translation>
    </message>
    <message>
        <source>“本按键ID”必须是整数。</source>
        <translation>&quot;Button ID&quot; must be a whole number.</translation>
    </message>
    <message>
        <source>“发送指令%1 的%2”必须是 0 到 255 之间的整数。</source>
        <translation>&quot;%2 of command %1&quot; must be a whole number from 0 to 255.</translation>
    </message>
    <message>
        <source>“发送指令%1 的延时”必须是 0 到 %2 之间的整数（毫秒）。</source>
        <translation>&quot;Delay of command %1&quot; must be a whole number from 0 to %2 (ms).</translation>
    </message>
    <message>
        <source>修改完成！</source>
        <translation>Changed.</translation>
    </message>
    <message>
        <source>增加完成！</source>
        <translation>Added.</translation>
    </message>
    <message>
        <source>按键数据保存失败：无法写入按键数据库。</source>
        <translation>Button data not saved: the button database cannot be written.</translation>
    </message>
</context>
<context>
    <name>Buttonpanels</name>
    <message>
        <source>电源</source>
        <translation>Power</translation>
    </message>
    <message>
        <source>快退</source>
        <translation>Rewind</translation>
    </message>
    <message>
        <source>快进</source>
        <translation>Forward</translation>
    </message>
    <message>
        <source>播放</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>投影</source>
        <translation>Projector</translation>
    </message>
    <message>
        <source>上一首</source>
        <translation>Previous</translation>
    </message>
    <message>
        <source>下一首</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>出盒</source>
        <translation>Eject</translation>
    </message>
</context>
<context>
    <name>Captureformat</name>
    <message>
        <source>分辨率未知</source>
        <translation>Unknown resolution</translation>
    </message>
    <message>
        <source>帧率未知</source>
        <translation>Unknown frame rate</translation>
    </message>
    <message>
        <source> 帧/秒</source>
        <translation> fps</translation>
    </message>
    <message>
        <source>像素格式未知</source>
        <translation>Unknown pixel format</translation>
    </message>
</context>
<context>
    <name>Capturesettings</name>
    <message>
        <source>视频卡设置</source>
        <translation>Capture settings</translation>
    </message>
    <message>
        <source>视频设备</source>
        <translation>Video device</translation>
    </message>
    <message>
        <source>格式</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>普通捕捉卡</source>
        <translation>Standard capture card</translation>
    </message>
    <message>
        <source>特殊捕捉卡</source>
        <translation>Special capture card</translation>
    </message>
    <message>
        <source>使用</source>
        <translation>Use</translation>
    </message>
    <message>
        <source>使用并保存</source>
        <translation>Use and save</translation>
    </message>
    <message>
        <source>未找到视频捕捉设备。</source>
        <translation>No video capture device found.</translation>
    </message>
    <message>
        <source>设置的格式 %1 不在设备 %2 的 %3 种格式中，预览使用设备的默认格式。</source>
        <translation>Format %1 is not among the %3 formats of device %2; the preview uses the device&apos;s default format.</translation>
    </message>
    <message>
        <source>无法读取这个设备的格式，它可能已被拔出。</source>
        <translation>Cannot read this device&apos;s formats; it may have been unplugged.</translation>
    </message>
    <message>
        <source>这个设备没有列出可选的格式。</source>
        <translation>This device lists no formats.</translation>
    </message>
    <message>
        <source>请选择视频设备!</source>
        <translation>Please choose a video device!</translation>
    </message>
    <message>
        <source>视频设置无法写入 Info.ini，本次运行仍使用所选的设备和格式。</source>
        <translation>The video settings cannot be written to Info.ini; this run still uses the chosen device and format.</translation>
    </message>
    <message>
        <source>视频捕捉模块不可用，请重新安装本程序。</source>
        <translation>The video capture module is not available; please reinstall the program.</translation>
    </message>
</context>
<context>
    <name>Channelpicker</name>
    <message>
        <source>频道选定</source>
        <translation>Select channel</translation>
    </message>
    <message>
        <source>频道号</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>Channelscan</name>
    <message>
        <source>自动搜台</source>
        <translation>Channel scan</translation>
    </message>
    <message>
        <source>快速搜台</source>
        <translation>Quick scan</translation>
    </message>
    <message>
        <source>全频道搜台</source>
        <translation>Full scan</translation>
    </message>
    <message>
        <source>&quot;全频道搜台&quot; 需要十几分钟时间。</source>
        <translation>&quot;Full scan&quot; takes 10 to 20 minutes.</translation>
    </message>
    <message>
        <source>期间对中控作任何操作,中控也</source>
        <translation>Meanwhile the controller does not</translation>
    </message>
    <message>
        <source>不会有反应。</source>
        <translation>respond to anything.</translation>
    </message>
</context>
<context>
    <name>Cmdcsv</name>
    <message>
        <source>型号 %1，主按钮 %2，按钮 %3，数码 %4，电视 %5</source>
        <translation>model %1, main button %2, button %3, digital %4, TV %5</translation>
    </message>
    <message>
        <source>第 %1 行：%2</source>
        <translation>Line %1: %2</translation>
    </message>
    <message>
        <source>第 %1 行：CSV 格式错误（%2）</source>
        <translation>Line %1: bad CSV (%2)</translation>
    </message>
    <message>
        <source>文件是空的，没有标题行。</source>
        <translation>The file is empty: no heading row.</translation>
    </message>
    <message>
        <source>标题行中列 %1 出现两次。</source>
        <translation>Column %1 appears twice in the heading row.</translation>
    </message>
    <message>
        <source>缺少列：%1</source>
        <translation>Missing columns: %1</translation>
    </message>
    <message>
        <source>有 %1 个字段，标题行有 %2 个。</source>
        <translation>has %1 fields, the heading row has %2.</translation>
    </message>
    <message>
        <source>%1 = &quot;%2&quot; 不是 %3 到 %4 之间的整数</source>
        <translation>%1 = &quot;%2&quot; is not a whole number from %3 to %4</translation>
    </message>
    <message>
        <source>；</source>
        <translation>; </translation>
    </message>
    <message>
        <source>与第 %1 行的按钮相同（%2）。</source>
        <translation>same button as line %1 (%2).</translation>
    </message>
    <message>
        <source>新增 %1 行，修改 %2 行，删除 %3 行，不变 %4 行。</source>
        <translation>%1 rows added, %2 changed, %3 removed, %4 unchanged.</translation>
    </message>
    <message>
        <source>
%1：</source>
        <translation>
%1:</translation>
    </message>
    <message>
        <source>
  …（另有 %1 行）</source>
        <translation>
  … (%1 more rows)</translation>
    </message>
    <message>
        <source>新增</source>
        <translation>Added</translation>
    </message>
    <message>
        <source>修改</source>
        <translation>Change</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>找不到数据库文件：%1</source>
        <translation>Database file not found: %1</translation>
    </message>
</context>
<context>
    <name>Codelibrary</name>
    <message>
        <source>找不到型号文件：%1</source>
        <translation>Model file not found: %1</translation>
    </message>
    <message>
        <source>波特率 %1 不是中控可用的波特率！</source>
        <translation>Baud rate %1 is not one the controller supports!</translation>
    </message>
    <message>
        <source>校验位 %1 不正确，应为 0～4！</source>
        <translation>Parity %1 is wrong; it must be 0 to 4!</translation>
    </message>
    <message>
        <source>波特率或校验位不正确！</source>
        <translation>Wrong baud rate or parity!</translation>
    </message>
    <message>
        <source>指令长度与指令整体不符合！</source>
        <translation>The code length does not match the code!</translation>
    </message>
    <message>
        <source>尚未读到中控型号，不知道中控的232码行长度！请先打开中控并连接。</source>
        <translation>The controller model is not known yet, so the RS-232 row length is unknown! Switch on and connect the controller first.</translation>
    </message>
</context>
<context>
    <name>Codetable</name>
    <message>
        <source>第 %1 行的指令长度 %2 超过 %3（十六进制 %4），没有执行！</source>
        <translation>Row %1: code length %2 exceeds %3 (hex %4); not done!</translation>
    </message>
    <message>
        <source>此型号的232码表只有第 1～%1 行，所选的第 %2～%3 行超出范围，没有发送！</source>
        <translation>This model&apos;s RS-232 table has rows 1 to %1 only; rows %2 to %3 are out of range and were not sent!</translation>
    </message>
    <message>
        <source>无法打开文件 %1：%2</source>
        <translation>Cannot open file %1: %2</translation>
    </message>
    <message>
        <source>文件 %1 不是232码表文件（应为 %2 字节），没有载入！</source>
        <translation>File %1 is not an RS-232 code table (%2 bytes expected); not loaded!</translation>
    </message>
    <message>
        <source>文件 %1 没有保存：%2</source>
        <translation>File %1 not saved: %2</translation>
    </message>
</context>
<context>
    <name>Codewizard</name>
    <message>
        <source>你还没选择投影机型号！</source>
        <translation>Choose a projector model first!</translation>
    </message>
    <message>
        <source>点击  写入  即可将您选择的型号投影机的232码写到中控！</source>
        <translation>Click Write to send the chosen projector&apos;s RS-232 codes to the controller!</translation>
    </message>
    <message>
        <source>写入完成</source>
        <translation>Written</translation>
    </message>
    <message>
        <source>232码设置向导</source>
        <translation>RS-232 code wizard</translation>
    </message>
    <message>
        <source>选择投影机品牌</source>
        <translation>Projector brand</translation>
    </message>
    <message>
        <source>选择投影机型号</source>
        <translation>Projector model</translation>
    </message>
    <message>
        <source>开</source>
        <translation>On</translation>
    </message>
    <message>
        <source>关</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>视频</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>波特率</source>
        <translation>Baud rate</translation>
    </message>
    <message>
        <source>校验位</source>
        <translation>Parity</translation>
    </message>
    <message>
        <source>写入</source>
        <translation>Write</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>提供的232码只作参考用，本公司不能保证其准确性，</source>
        <translation>The RS-232 codes given are for reference only and may not be exact;</translation>
    </message>
    <message>
        <source>若要准确的232码，请参阅投影机说明书或与投影机</source>
        <translation>for exact codes see the projector&apos;s manual or ask its</translation>
    </message>
    <message>
        <source>供应商联系。</source>
        <translation>supplier.</translation>
    </message>
</context>
<context>
    <name>ConsoleSession</name>
    <message>
        <source>房间“%1”没有有效的端口号。</source>
        <translation>Room “%1” has no valid port number.</translation>
    </message>
    <message>
        <source>无法打开房间“%1”：Info.ini 不能写入（%2）。</source>
        <translation>Cannot open room “%1”: Info.ini cannot be written (%2).</translation>
    </message>
</context>
<context>
    <name>Consolelink</name>
    <message>
        <source>读完成！</source>
        <translation>Read complete!</translation>
    </message>
    <message>
        <source>线路正在被房间总览使用，请稍候。</source>
        <translation>The line is in use by the room overview. Please wait.</translation>
    </message>
    <message>
        <source>线路忙</source>
        <translation>Line busy</translation>
    </message>
</context>
<context>
    <name>Customwizard</name>
    <message>
        <source>自定义设置向导</source>
        <translation>Custom setup wizard</translation>
    </message>
    <message>
        <source>系统正在配置...</source>
        <translation>Configuring...</translation>
    </message>
    <message>
        <source>自定义设置完成</source>
        <translation>Custom setup done</translation>
    </message>
    <message>
        <source>设备选择未能保存到Info.ini，请检查该文件是否可写！</source>
        <translation>The device choice could not be saved to Info.ini; check that the file is writable!</translation>
    </message>
    <message>
        <source>影碟机</source>
        <translation>DVD</translation>
    </message>
    <message>
        <source>录像机</source>
        <translation>VCR</translation>
    </message>
    <message>
        <source>展示台</source>
        <translation>Presenter</translation>
    </message>
    <message>
        <source>录音机</source>
        <translation>Tape</translation>
    </message>
    <message>
        <source>外接AV</source>
        <translation>Ext. AV</translation>
    </message>
    <message>
        <source>电脑</source>
        <translation>PC</translation>
    </message>
    <message>
        <source>笔记本</source>
        <translation>Laptop</translation>
    </message>
    <message>
        <source>选择您的%1的视频信号接在中控第几个视频口！！</source>
        <translation>Choose the controller video input your %1 is wired to!</translation>
    </message>
    <message>
        <source>选择您的%1的音频信号接在中控第几个音频口！！</source>
        <translation>Choose the controller audio input your %1 is wired to!</translation>
    </message>
    <message>
        <source>选择您的%1的VGA信号接在中控第几个VGA口（0为不接）！！</source>
        <translation>Choose the controller VGA input your %1 is wired to (0: none)!</translation>
    </message>
    <message>
        <source>选择您的%1送到投影机的是视频信号还是RGB信号！！</source>
        <translation>Choose whether your %1 sends video or RGB to the projector!</translation>
    </message>
    <message>
        <source>设备</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>视频口</source>
        <translation>Video in</translation>
    </message>
    <message>
        <source>音频口</source>
        <translation>Audio in</translation>
    </message>
    <message>
        <source>VGA口</source>
        <translation>VGA in</translation>
    </message>
    <message>
        <source>输出格式</source>
        <translation>Output</translation>
    </message>
    <message>
        <source>视频</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>请勾选接在中控上的设备，并选择各设备信号接在中控的哪个接口。</source>
        <translation>Tick the devices wired to the controller and choose the input each one uses.</translation>
    </message>
</context>
<context>
    <name>Deviceswitch</name>
    <message>
        <source>超出面板的设备切换按键数！</source>
        <translation>More devices than the panel has device keys!</translation>
    </message>
    <message>
        <source>尚未读到面板类型，无法配置！请先打开中控并连接，待面板信息读到后再试。</source>
        <translation>The panel type is not known yet, so nothing can be set! Switch on and connect the controller, then try again once the panel is read.</translation>
    </message>
</context>
<context>
    <name>Dialogs</name>
    <message>
        <source>是</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>否</source>
        <translation>No</translation>
    </message>
</context>
<context>
    <name>Editormodel</name>
    <message>
        <source>0： 主机本身       1：投影        4：电动幕上        5：电动幕下       7：电子锁</source>
        <translation>0: controller   1: projector   4: screen up   5: screen down   7: door lock</translation>
    </message>
    <message>
        <source>0： 主机本身     1：投影机      2：设备      3：功放      4：电动幕上      5：电动幕下     6：电子锁</source>
        <translation>0: controller  1: projector  2: devices  3: amplifier  4: screen up  5: screen down  6: door lock</translation>
    </message>
    <message>
        <source>0： 主机本身  1：投影机   2：设备    4：电动幕上   5：电动幕下   7：电子锁  8：K1  9：K2</source>
        <translation>0: controller  1: projector  2: devices  4: screen up  5: screen down  7: door lock  8: K1  9: K2</translation>
    </message>
    <message>
        <source>0： 主机本身  1：投影机   2：设备    4：电动幕上   5：电动幕下   7：电子锁  8：K1  9：K2  10：K3</source>
        <translation>0: controller  1: projector  2: devices  4: screen up  5: screen down  7: door lock  8: K1  9: K2  10: K3</translation>
    </message>
    <message>
        <source>0： 主机本身       1：投影机/设备      4：电动幕上        5：电动幕下</source>
        <translation>0: controller   1: projector/devices   4: screen up   5: screen down</translation>
    </message>
    <message>
        <source>0： 主机本身       1：投影机        2：设备       4：电动幕上        5：电动幕下</source>
        <translation>0: controller   1: projector   2: devices   4: screen up   5: screen down</translation>
    </message>
    <message>
        <source>例如：要开中控后，电脑的灯亮，则把开机设备号选为3。</source>
        <translation>Example: to light the PC key after switch-on, choose 3.</translation>
    </message>
    <message>
        <source>4 ：笔记本 </source>
        <translation>4: laptop </translation>
    </message>
    <message>
        <source>0 ：影碟机      1：视频展示台        2：数码展示台      3：电脑</source>
        <translation>0: DVD   1: video presenter   2: digital presenter   3: PC</translation>
    </message>
    <message>
        <source>设置向导</source>
        <translation>Setup wizard</translation>
    </message>
    <message>
        <source> 设置向导</source>
        <translation> Setup wizard</translation>
    </message>
</context>
<context>
    <name>Frequencyentry</name>
    <message>
        <source>输入频率</source>
        <translation>Enter frequency</translation>
    </message>
    <message>
        <source>兆赫兹</source>
        <translation>MHz</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>输入频率不正确！</source>
        <translation>Wrong frequency!</translation>
    </message>
</context>
<context>
    <name>Handshake</name>
    <message>
        <source>电脑与中控连接成功！</source>
        <translation>Connected to the controller!</translation>
    </message>
</context>
<context>
    <name>Headlessbackup</name>
    <message>
        <source>%1：跳过：%2</source>
        <translation>%1: skipped: %2</translation>
    </message>
    <message>
        <source>%1：跳过：%2（%3）</source>
        <translation>%1: skipped: %2 (%3)</translation>
    </message>
    <message>
        <source>%1：失败：%2</source>
        <translation>%1: failed: %2</translation>
    </message>
    <message>
        <source>%1：已取消</source>
        <translation>%1: cancelled</translation>
    </message>
    <message>
        <source>没有教室列表 %1</source>
        <translation>No room list %1</translation>
    </message>
    <message>
        <source>教室列表 %1 有误：
%2</source>
        <translation>The room list %1 has faults:
%2</translation>
    </message>
    <message>
        <source>教室列表 %1 中没有教室</source>
        <translation>The room list %1 holds no room</translation>
    </message>
    <message>
        <source>教室列表中没有名为“%1”的教室</source>
        <translation>The room list has no room named &quot;%1&quot;</translation>
    </message>
    <message>
        <source>--jobs 应为正整数</source>
        <translation>--jobs must be a whole number from 1</translation>
    </message>
    <message>
        <source>共 %1 个教室：%2 个已备份，%3 个跳过，%4 个失败，%5 个已取消（%6 秒）</source>
        <translation>%1 rooms: %2 backed up, %3 skipped, %4 failed, %5 cancelled (%6 s)</translation>
    </message>
    <message>
        <source>%1：已备份 %2 块 → %3（%5，%4 秒）</source>
        <translation>%1: backed up %2 blocks → %3 (%5, %4 s)</translation>
    </message>
    <message>
        <source>dovra：注意：%1 指向 %2，而房间总览的备份文件夹是 %3（Rooms.ini 的 BackupFolder）；总览中看不到这次的备份。</source>
        <translation>dovra: note: %1 names %2, but the room overview&apos;s backup folder is %3 (BackupFolder of Rooms.ini); the overview will not show these backups.</translation>
    </message>
    <message>
        <source>备份文件夹正由 %1 使用，等待它结束…</source>
        <translation>The backup folder is in use by %1; waiting for it to finish…</translation>
    </message>
    <message>
        <source>备份文件夹：%1</source>
        <translation>Backup folder: %1</translation>
    </message>
</context>
<context>
    <name>Infokeys</name>
    <message>
        <source>多媒体控制系统</source>
        <translation>AV Control System</translation>
    </message>
</context>
<context>
    <name>InstallerTools</name>
    <message>
        <source>线路监视</source>
        <translation>Line monitor</translation>
    </message>
    <message>
        <source>导出当前型号的按钮数据…</source>
        <translation>Export this model&apos;s button data…</translation>
    </message>
    <message>
        <source>导出全部按钮数据…</source>
        <translation>Export all button data…</translation>
    </message>
    <message>
        <source>从 CSV 导入按钮数据…</source>
        <translation>Import button data from CSV…</translation>
    </message>
    <message>
        <source>导入旧安装的 Sysdata.mdb…</source>
        <translation>Import an old Sysdata.mdb…</translation>
    </message>
    <message>
        <source>导出按钮数据</source>
        <translation>Export button data</translation>
    </message>
    <message>
        <source>已导出 %1 行到 %2</source>
        <translation>Exported %1 rows to %2</translation>
    </message>
    <message>
        <source>导出失败：%1</source>
        <translation>Export failed: %1</translation>
    </message>
    <message>
        <source>从 CSV 导入按钮数据</source>
        <translation>Import button data from CSV</translation>
    </message>
    <message>
        <source>无法读取 %1：%2</source>
        <translation>Cannot read %1: %2</translation>
    </message>
    <message>
        <source>导入旧安装的 Sysdata.mdb</source>
        <translation>Import an old Sysdata.mdb</translation>
    </message>
    <message>
        <source>用旧数据库的按钮数据替换现有的全部按钮数据吗？
选“是”替换，选“否”合并（同一按钮以旧数据库为准）。</source>
        <translation>Replace all button data with the old database&apos;s?
Yes replaces; No merges (the old database wins for the same button).</translation>
    </message>
    <message>
        <source>没有导入任何数据：
%1</source>
        <translation>Nothing imported:
%1</translation>
    </message>
    <message>
        <source>没有需要修改的内容。</source>
        <translation>Nothing to change.</translation>
    </message>
    <message>
        <source>是否写入？</source>
        <translation>Write it?</translation>
    </message>
    <message>
        <source>已写入。</source>
        <translation>Written.</translation>
    </message>
    <message>
        <source>写入失败，数据库没有改变：%1</source>
        <translation>Write failed; the database is unchanged: %1</translation>
    </message>
</context>
<context>
    <name>Installertools</name>
    <message>
        <source>按钮数据_型号%1.csv</source>
        <translation>button-data_model%1.csv</translation>
    </message>
    <message>
        <source>按钮数据.csv</source>
        <translation>button-data.csv</translation>
    </message>
</context>
<context>
    <name>Irlearn</name>
    <message>
        <source>快进</source>
        <translation>Forward</translation>
    </message>
    <message>
        <source>快退</source>
        <translation>Rewind</translation>
    </message>
    <message>
        <source>上一曲</source>
        <translation>Previous</translation>
    </message>
    <message>
        <source>下一曲</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>播放</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>出盒</source>
        <translation>Eject</translation>
    </message>
    <message>
        <source>电源</source>
        <translation>Power</translation>
    </message>
    <message>
        <source>录音</source>
        <translation>Record</translation>
    </message>
    <message>
        <source>投影机开</source>
        <translation>Proj. on</translation>
    </message>
    <message>
        <source>投影机关</source>
        <translation>Proj. off</translation>
    </message>
    <message>
        <source>投影视频</source>
        <translation>Proj. video</translation>
    </message>
    <message>
        <source>投影RGB</source>
        <translation>Proj. RGB</translation>
    </message>
    <message>
        <source>投影S端子</source>
        <translation>Proj. S-Video</translation>
    </message>
    <message>
        <source>焦距远</source>
        <translation>Focus far</translation>
    </message>
    <message>
        <source>焦距近</source>
        <translation>Focus near</translation>
    </message>
    <message>
        <source>景宽</source>
        <translation>Zoom out</translation>
    </message>
    <message>
        <source>景窄</source>
        <translation>Zoom in</translation>
    </message>
    <message>
        <source>自动调焦</source>
        <translation>Auto focus</translation>
    </message>
    <message>
        <source>主灯</source>
        <translation>Main light</translation>
    </message>
    <message>
        <source>背灯</source>
        <translation>Back light</translation>
    </message>
    <message>
        <source>窗帘1电源</source>
        <translation>Curtain 1 pwr</translation>
    </message>
    <message>
        <source>窗帘1开</source>
        <translation>Curtain 1 open</translation>
    </message>
    <message>
        <source>窗帘1关</source>
        <translation>Curtain 1 close</translation>
    </message>
    <message>
        <source>窗帘1停</source>
        <translation>Curtain 1 stop</translation>
    </message>
    <message>
        <source>窗帘2电源</source>
        <translation>Curtain 2 pwr</translation>
    </message>
    <message>
        <source>窗帘2开</source>
        <translation>Curtain 2 open</translation>
    </message>
    <message>
        <source>窗帘2关</source>
        <translation>Curtain 2 close</translation>
    </message>
    <message>
        <source>窗帘2停</source>
        <translation>Curtain 2 stop</translation>
    </message>
    <message>
        <source>主音量减</source>
        <translation>Volume -</translation>
    </message>
    <message>
        <source>主音量加</source>
        <translation>Volume +</translation>
    </message>
    <message>
        <source>话筒音量减</source>
        <translation>Mic -</translation>
    </message>
    <message>
        <source>话筒音量加</source>
        <translation>Mic +</translation>
    </message>
    <message>
        <source>频道加</source>
        <translation>Channel +</translation>
    </message>
    <message>
        <source>频道减</source>
        <translation>Channel -</translation>
    </message>
    <message>
        <source>正在学习...</source>
        <translation>Learning...</translation>
    </message>
    <message>
        <source>学习成功</source>
        <translation>Learned</translation>
    </message>
    <message>
        <source>学习失败</source>
        <translation>Learning failed</translation>
    </message>
</context>
<context>
    <name>LineMonitor</name>
    <message>
        <source>应答：%1</source>
        <translation>Answer: %1</translation>
    </message>
    <message>
        <source>发送</source>
        <translation>Sent</translation>
    </message>
    <message>
        <source>接收</source>
        <translation>Received</translation>
    </message>
    <message>
        <source>格式错误</source>
        <translation>Malformed</translation>
    </message>
    <message>
        <source>未知命令</source>
        <translation>Unknown command</translation>
    </message>
    <message>
        <source>时间(ms)</source>
        <translation>Time (ms)</translation>
    </message>
    <message>
        <source>方向</source>
        <translation>Direction</translation>
    </message>
    <message>
        <source>数据</source>
        <translation>Data</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>标记</source>
        <translation>Mark</translation>
    </message>
    <message>
        <source>线路监视</source>
        <translation>Line monitor</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>清除</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>全部模块</source>
        <translation>All modules</translation>
    </message>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>保存…</source>
        <translation>Save…</translation>
    </message>
    <message>
        <source>模块 %1</source>
        <translation>Module %1</translation>
    </message>
    <message>
        <source>保存监视记录</source>
        <translation>Save monitor log</translation>
    </message>
    <message>
        <source>文本文件 (*.txt);;CSV 文件 (*.csv)</source>
        <translation>Text files (*.txt);;CSV files (*.csv)</translation>
    </message>
    <message>
        <source>无法保存文件：%1</source>
        <translation>Cannot save the file: %1</translation>
    </message>
    <message>
        <source>模块</source>
        <translation>Module</translation>
    </message>
    <message>
        <source>命令</source>
        <translation>Command</translation>
    </message>
    <message>
        <source>读取版本（握手）</source>
        <translation>Read version (handshake)</translation>
    </message>
    <message>
        <source>中控版本</source>
        <translation>Controller version</translation>
    </message>
    <message>
        <source>读取面板版本</source>
        <translation>Read panel version</translation>
    </message>
    <message>
        <source>面板版本</source>
        <translation>Panel version</translation>
    </message>
    <message>
        <source>读取投影模块版本</source>
        <translation>Read projector module version</translation>
    </message>
    <message>
        <source>投影模块版本</source>
        <translation>Projector module version</translation>
    </message>
    <message>
        <source>读取切换模块版本</source>
        <translation>Read switching module version</translation>
    </message>
    <message>
        <source>切换模块版本</source>
        <translation>Switching module version</translation>
    </message>
    <message>
        <source>读取音量模块版本</source>
        <translation>Read audio module version</translation>
    </message>
    <message>
        <source>音量模块版本</source>
        <translation>Audio module version</translation>
    </message>
    <message>
        <source>电脑状态 %1</source>
        <translation>PC state %1</translation>
    </message>
    <message>
        <source>电脑状态</source>
        <translation>PC state</translation>
    </message>
    <message>
        <source>读取中控型号</source>
        <translation>Read controller model</translation>
    </message>
    <message>
        <source>中控型号</source>
        <translation>Controller model</translation>
    </message>
    <message>
        <source>开机，参数 %1</source>
        <translation>Switch on, parameter %1</translation>
    </message>
    <message>
        <source>开机</source>
        <translation>On</translation>
    </message>
    <message>
        <source>关机，参数 %1</source>
        <translation>Switch off, parameter %1</translation>
    </message>
    <message>
        <source>关机</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>读取面板信息</source>
        <translation>Read panel info</translation>
    </message>
    <message>
        <source>面板信息</source>
        <translation>Panel info</translation>
    </message>
    <message>
        <source>设置音量 %1</source>
        <translation>Set volume %1</translation>
    </message>
    <message>
        <source>设置音量</source>
        <translation>Set volume</translation>
    </message>
    <message>
        <source>读取音量</source>
        <translation>Read volume</translation>
    </message>
    <message>
        <source>音量</source>
        <translation>Volume</translation>
    </message>
    <message>
        <source>设置话筒音量 %1</source>
        <translation>Set mic volume %1</translation>
    </message>
    <message>
        <source>设置话筒音量</source>
        <translation>Set mic volume</translation>
    </message>
    <message>
        <source>读取话筒音量</source>
        <translation>Read mic volume</translation>
    </message>
    <message>
        <source>话筒音量</source>
        <translation>Mic volume</translation>
    </message>
    <message>
        <source>网络视频源 %1</source>
        <translation>Network video source %1</translation>
    </message>
    <message>
        <source>网络视频源</source>
        <translation>Network video source</translation>
    </message>
    <message>
        <source>写入报警器</source>
        <translation>Write siren</translation>
    </message>
    <message>
        <source>读取报警器</source>
        <translation>Read siren</translation>
    </message>
    <message>
        <source>报警器</source>
        <translation>Siren</translation>
    </message>
    <message>
        <source>写入报警灯</source>
        <translation>Write alarm lamp</translation>
    </message>
    <message>
        <source>读取报警灯</source>
        <translation>Read alarm lamp</translation>
    </message>
    <message>
        <source>报警灯</source>
        <translation>Alarm lamp</translation>
    </message>
    <message>
        <source>写入开机延时，端口 %1</source>
        <translation>Write on delay, outlet %1</translation>
    </message>
    <message>
        <source>读取开机延时，端口 %1</source>
        <translation>Read on delay, outlet %1</translation>
    </message>
    <message>
        <source>开机延时</source>
        <translation>On delay</translation>
    </message>
    <message>
        <source>写入关机延时，端口 %1</source>
        <translation>Write off delay, outlet %1</translation>
    </message>
    <message>
        <source>读取关机延时，端口 %1</source>
        <translation>Read off delay, outlet %1</translation>
    </message>
    <message>
        <source>关机延时</source>
        <translation>Off delay</translation>
    </message>
    <message>
        <source>写入开机方式</source>
        <translation>Write power-on mode</translation>
    </message>
    <message>
        <source>读取开机方式</source>
        <translation>Read power-on mode</translation>
    </message>
    <message>
        <source>开机方式</source>
        <translation>Power-on mode</translation>
    </message>
    <message>
        <source>写入命令表</source>
        <translation>Write command lists</translation>
    </message>
    <message>
        <source>读取命令表</source>
        <translation>Read command lists</translation>
    </message>
    <message>
        <source>命令表</source>
        <translation>Command lists</translation>
    </message>
    <message>
        <source>写入非ATX电源</source>
        <translation>Write non-ATX power</translation>
    </message>
    <message>
        <source>读取非ATX电源</source>
        <translation>Read non-ATX power</translation>
    </message>
    <message>
        <source>非ATX电源</source>
        <translation>Non-ATX power</translation>
    </message>
    <message>
        <source>写入开机通道</source>
        <translation>Write start-up inputs</translation>
    </message>
    <message>
        <source>读取开机通道</source>
        <translation>Read start-up inputs</translation>
    </message>
    <message>
        <source>开机通道</source>
        <translation>Start-up inputs</translation>
    </message>
    <message>
        <source>写入开机音量</source>
        <translation>Write start-up volumes</translation>
    </message>
    <message>
        <source>读取开机音量</source>
        <translation>Read start-up volumes</translation>
    </message>
    <message>
        <source>开机音量</source>
        <translation>Start-up volumes</translation>
    </message>
    <message>
        <source>写入开机电视频道</source>
        <translation>Write start-up TV channel</translation>
    </message>
    <message>
        <source>读取开机电视频道</source>
        <translation>Read start-up TV channel</translation>
    </message>
    <message>
        <source>开机电视频道</source>
        <translation>Start-up TV channel</translation>
    </message>
    <message>
        <source>写入功能锁定</source>
        <translation>Write function lock</translation>
    </message>
    <message>
        <source>读取功能锁定</source>
        <translation>Read function lock</translation>
    </message>
    <message>
        <source>功能锁定</source>
        <translation>Function lock</translation>
    </message>
    <message>
        <source>电视选台 %1</source>
        <translation>TV channel %1</translation>
    </message>
    <message>
        <source>电视选台</source>
        <translation>TV channel select</translation>
    </message>
    <message>
        <source>读取电视频道</source>
        <translation>Read TV channel</translation>
    </message>
    <message>
        <source>电视频道</source>
        <translation>TV channel</translation>
    </message>
    <message>
        <source>电视调谐</source>
        <translation>TV tuning</translation>
    </message>
    <message>
        <source>电视搜台，方式 %1</source>
        <translation>TV scan, mode %1</translation>
    </message>
    <message>
        <source>电视搜台</source>
        <translation>TV scan</translation>
    </message>
    <message>
        <source>线路</source>
        <translation>Line</translation>
    </message>
</context>
<context>
    <name>Lockedport</name>
    <message>
        <source>在用：%1</source>
        <translation>In use: %1</translation>
    </message>
    <message>
        <source>线路锁 %1 无法建立（%2）</source>
        <translation>The line lock %1 could not be made (%2)</translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>多媒体中央控制系统</source>
        <translation>Classroom AV Console</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>软件与中控连接失败！</source>
        <translation>Cannot connect to the controller!</translation>
    </message>
    <message>
        <source>与中控的连接已断开</source>
        <translation>Controller connection lost</translation>
    </message>
    <message>
        <source>多媒体中央控制系统</source>
        <translation>Classroom AV Console</translation>
    </message>
    <message>
        <source><byte value="xd"/>
COM%1（%2）：%3</source>
        <translation><byte value="xd"/>
COM%1 (%2): %3</translation>
    </message>
    <message>
        <source>确定退出系统？</source>
        <translation>Exit the program?</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>找不到帮助文档：%1<byte value="xd"/>
请在 Info.ini 的 [Option] HelpFile 中填写 Help 文件夹里的文档名。</source>
        <translation>Help document not found: %1<byte value="xd"/>
Name a document of the Help folder in [Option] HelpFile of Info.ini.</translation>
    </message>
    <message>
        <source>打开帮助文档出错，错误是由于系统资源占用太多引起的。<byte value="xd"/>
建议您关闭其它进程或选用配置更高的计算机！</source>
        <translation>The help document could not be opened: the system is short of resources.<byte value="xd"/>
Close other programs or use a more powerful PC!</translation>
    </message>
    <message>
        <source>若主窗体的左下角出现一个红色的锁的图标，表示中控的&quot;写保护&quot;已打开！！！</source>
        <translation>A red lock at the bottom left means the controller&apos;s write protection is on!</translation>
    </message>
    <message>
        <source>话筒</source>
        <translation>Mic</translation>
    </message>
    <message>
        <source>总音量</source>
        <translation>Volume</translation>
    </message>
    <message>
        <source>开机</source>
        <translation>On</translation>
    </message>
    <message>
        <source>打开中控。</source>
        <translation>Switch the controller on.</translation>
    </message>
    <message>
        <source>关机</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>关闭中控。</source>
        <translation>Switch the controller off.</translation>
    </message>
    <message>
        <source>硬件版本</source>
        <translation>Hardware</translation>
    </message>
    <message>
        <source>读取中控的硬件及相关的信息。</source>
        <translation>Read the controller&apos;s hardware information.</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>进入中控参数设置页面。</source>
        <translation>Open the controller settings.</translation>
    </message>
    <message>
        <source>帮助</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>最小</source>
        <translation>Minimize</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>退出软件。</source>
        <translation>Exit the program.</translation>
    </message>
    <message>
        <source>退出软件参数设置模式</source>
        <translation>Leave software settings mode</translation>
    </message>
    <message>
        <source>读取硬件资料</source>
        <translation>Read hardware info</translation>
    </message>
    <message>
        <source>最小化</source>
        <translation>Minimize</translation>
    </message>
    <message>
        <source>右键点击&quot;影碟机&quot;可选择它是视频DVD或是数码DVD。</source>
        <translation>Right-click &quot;DVD&quot; to choose a video or digital DVD.</translation>
    </message>
    <message>
        <source>选择&quot;录像机&quot;或&quot;电视&quot;进行操作。</source>
        <translation>Operate the &quot;VCR&quot; or &quot;TV&quot;.</translation>
    </message>
    <message>
        <source>右键点击&quot;展示台&quot;可选择它是视频展示台或是数码展示台。</source>
        <translation>Right-click &quot;Presenter&quot; to choose a video or digital presenter.</translation>
    </message>
    <message>
        <source>选择&quot;录音机&quot;进行操作。</source>
        <translation>Operate the &quot;Tape&quot;.</translation>
    </message>
    <message>
        <source>选择&quot;外接AV&quot;进行操作。</source>
        <translation>Operate the &quot;Ext. AV&quot;.</translation>
    </message>
    <message>
        <source>选择&quot;电脑&quot;进行操作。</source>
        <translation>Operate the &quot;PC&quot;.</translation>
    </message>
    <message>
        <source>选择&quot;笔记本&quot;进行操作。</source>
        <translation>Operate the &quot;Laptop&quot;.</translation>
    </message>
    <message>
        <source>对 投影机的一些相关操作！！</source>
        <translation>Projector controls.</translation>
    </message>
    <message>
        <source>控制电动幕、灯光、窗帘。</source>
        <translation>Control the screen, lights and curtains.</translation>
    </message>
    <message>
        <source>进入视频监视窗口，前提是你的计算机已安装视频捕捉卡！！</source>
        <translation>Open the video monitor (needs a capture card or camera).</translation>
    </message>
    <message>
        <source>控制中控的主音量和话筒音量等。</source>
        <translation>Control the main and microphone volumes.</translation>
    </message>
    <message>
        <source>把你已选择的信号源投影到投影机，并把声音输出给功放。</source>
        <translation>Show the chosen source on the projector and send its sound to the amplifier.</translation>
    </message>
</context>
<context>
    <name>Mdbimport</name>
    <message>
        <source>找不到文件：%1</source>
        <translation>File not found: %1</translation>
    </message>
    <message>
        <source>找不到 mdb-export：请安装 mdbtools。</source>
        <translation>mdb-export not found: install mdbtools.</translation>
    </message>
    <message>
        <source>无法启动 mdb-export：%1</source>
        <translation>Cannot start mdb-export: %1</translation>
    </message>
    <message>
        <source>mdb-export 超时。</source>
        <translation>mdb-export timed out.</translation>
    </message>
    <message>
        <source>mdb-export 失败（%1）：%2</source>
        <translation>mdb-export failed (%1): %2</translation>
    </message>
    <message>
        <source>没有说明</source>
        <translation>no details</translation>
    </message>
    <message>
        <source>不导入的列：%1
</source>
        <translation>Columns not imported: %1
</translation>
    </message>
    <message>
        <source>没有导入任何数据。</source>
        <translation>Nothing imported.</translation>
    </message>
    <message>
        <source>无法读取 %1：%2</source>
        <translation>Cannot read %1: %2</translation>
    </message>
    <message>
        <source>替换</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>合并</source>
        <translation>Merge</translation>
    </message>
    <message>
        <source>到 %1：</source>
        <translation>into %1:</translation>
    </message>
    <message>
        <source>没有需要修改的内容。</source>
        <translation>Nothing to change.</translation>
    </message>
    <message>
        <source>是否写入？[y/N] </source>
        <translation>Write it? [y/N] </translation>
    </message>
    <message>
        <source>未写入。</source>
        <translation>Not written.</translation>
    </message>
    <message>
        <source>写入失败，数据库没有改变：%1</source>
        <translation>Write failed; the database is unchanged: %1</translation>
    </message>
    <message>
        <source>已写入。</source>
        <translation>Written.</translation>
    </message>
</context>
<context>
    <name>Memorybackup</name>
    <message>
        <source>第 %1 / %2 块</source>
        <translation>Block %1 / %2</translation>
    </message>
    <message>
        <source>，剩余约 %1 秒</source>
        <translation>, about %1 s left</translation>
    </message>
    <message>
        <source>该文件不是中控数据备份文件（应为 %1 字节，实为 %2 字节）！</source>
        <translation>This is not a controller backup file (%1 bytes expected, %2 found)!</translation>
    </message>
    <message>
        <source>无法写入</source>
        <translation>cannot write</translation>
    </message>
</context>
<context>
    <name>Modelanswer</name>
    <message>
        <source>数码</source>
        <translation>Digital </translation>
    </message>
    <message>
        <source>网络</source>
        <translation>Network </translation>
    </message>
    <message>
        <source>电视</source>
        <translation>TV </translation>
    </message>
    <message>
        <source>中控</source>
        <translation>controller</translation>
    </message>
    <message>
        <source>Sarmo 中控</source>
        <translation>Sarmo controller</translation>
    </message>
    <message>
        <source>Tolva 中控</source>
        <translation>Tolva controller</translation>
    </message>
    <message>
        <source>Brenik 中控</source>
        <translation>Brenik controller</translation>
    </message>
    <message>
        <source>小型中控 Pirak</source>
        <translation>Small controller Pirak</translation>
    </message>
    <message>
        <source> 微型中控 Lumet</source>
        <translation> Mini controller Lumet</translation>
    </message>
    <message>
        <source>型号: %1%2%3</source>
        <translation>Model: %1%2%3</translation>
    </message>
    <message>
        <source>%1%2键面板</source>
        <translation>%1%2-key panel</translation>
    </message>
    <message>
        <source>面板类别: </source>
        <translation>Panel: </translation>
    </message>
    <message>
        <source>面板类别: 铝 </source>
        <translation>Panel: aluminium </translation>
    </message>
    <message>
        <source>产品类别:</source>
        <translation>Product:</translation>
    </message>
</context>
<context>
    <name>Ownerlock</name>
    <message>
        <source>（锁文件未写明持有者）</source>
        <translation>(the lock file names no holder)</translation>
    </message>
    <message>
        <source>%1（进程 %2）</source>
        <translation>%1 (process %2)</translation>
    </message>
    <message>
        <source>%1（进程 %2，主机 %3）</source>
        <translation>%1 (process %2, host %3)</translation>
    </message>
</context>
<context>
    <name>Panelbackup</name>
    <message>
        <source>正在备份面板投影机定义数据......</source>
        <translation>Backing up the panel projector table......</translation>
    </message>
    <message>
        <source>面板投影机定义</source>
        <translation>Panel projector</translation>
    </message>
    <message>
        <source>正在备份面板设备定义数据......</source>
        <translation>Backing up the panel device table......</translation>
    </message>
    <message>
        <source>面板设备定义</source>
        <translation>panel device table</translation>
    </message>
    <message>
        <source>正在备份面板环境定义数据......</source>
        <translation>Backing up the panel environment table......</translation>
    </message>
    <message>
        <source>面板环境定义</source>
        <translation>Panel environment</translation>
    </message>
    <message>
        <source>该文件不是面板数据备份文件：缺少 [%1]！</source>
        <translation>This is not a panel backup file: [%1] is missing!</translation>
    </message>
    <message>
        <source>该文件是铝面板的备份，当前面板不是铝面板！</source>
        <translation>This backup is of an aluminium panel; the current panel is not aluminium!</translation>
    </message>
    <message>
        <source>该文件是普通面板的备份，当前面板是铝面板！</source>
        <translation>This backup is of a standard panel; the current panel is aluminium!</translation>
    </message>
    <message>
        <source>面板数据备份文件不完整：缺少 %1！</source>
        <translation>The panel backup file is incomplete: %1 is missing!</translation>
    </message>
    <message>
        <source>面板数据备份完成</source>
        <translation>Panel backup done</translation>
    </message>
    <message>
        <source>面板数据备份中断：%1数据无应答</source>
        <translation>Panel backup stopped: no answer for %1</translation>
    </message>
</context>
<context>
    <name>Paneltables</name>
    <message>
        <source>设备切换定义</source>
        <translation>device table</translation>
    </message>
    <message>
        <source>投影机定义</source>
        <translation>projector table</translation>
    </message>
    <message>
        <source>环境定义指令1</source>
        <translation>environment commands 1</translation>
    </message>
    <message>
        <source>环境定义指令2</source>
        <translation>environment commands 2</translation>
    </message>
    <message>
        <source>%1第%2行第%3列</source>
        <translation>%1 row %2 column %3</translation>
    </message>
    <message>
        <source>影碟机</source>
        <translation>DVD</translation>
    </message>
    <message>
        <source>录像机</source>
        <translation>VCR</translation>
    </message>
    <message>
        <source>展示台</source>
        <translation>Presenter</translation>
    </message>
    <message>
        <source>录音机</source>
        <translation>Tape</translation>
    </message>
    <message>
        <source>外接AV</source>
        <translation>Ext. AV</translation>
    </message>
    <message>
        <source>电脑</source>
        <translation>PC</translation>
    </message>
    <message>
        <source>笔记本</source>
        <translation>Laptop</translation>
    </message>
    <message>
        <source>手动</source>
        <translation>Manual</translation>
    </message>
    <message>
        <source>自动</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>电动幕上</source>
        <translation>Screen up</translation>
    </message>
    <message>
        <source>电动幕下</source>
        <translation>Screen down</translation>
    </message>
    <message>
        <source>声音加</source>
        <translation>Volume +</translation>
    </message>
    <message>
        <source>声音减</source>
        <translation>Volume -</translation>
    </message>
    <message>
        <source>话筒音加</source>
        <translation>Mic +</translation>
    </message>
    <message>
        <source>话筒音减</source>
        <translation>Mic -</translation>
    </message>
    <message>
        <source>电脑开\关</source>
        <translation>PC on\off</translation>
    </message>
    <message>
        <source>电子锁开\关</source>
        <translation>Lock on\off</translation>
    </message>
    <message>
        <source>窗帘1开</source>
        <translation>Curtain 1 open</translation>
    </message>
    <message>
        <source>窗帘1关</source>
        <translation>Curtain 1 close</translation>
    </message>
    <message>
        <source>灯光1</source>
        <translation>Light 1</translation>
    </message>
    <message>
        <source>灯光2</source>
        <translation>Light 2</translation>
    </message>
    <message>
        <source>电脑开</source>
        <translation>PC on</translation>
    </message>
    <message>
        <source>电脑关</source>
        <translation>PC off</translation>
    </message>
    <message>
        <source>视频展台</source>
        <translation>Video presenter</translation>
    </message>
    <message>
        <source>数码展台</source>
        <translation>Digital presenter</translation>
    </message>
    <message>
        <source>电源</source>
        <translation>Power</translation>
    </message>
    <message>
        <source>出盒</source>
        <translation>Eject</translation>
    </message>
    <message>
        <source>播放</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>窗帘2开</source>
        <translation>Curtain 2 open</translation>
    </message>
    <message>
        <source>窗帘2关</source>
        <translation>Curtain 2 close</translation>
    </message>
    <message>
        <source>展台</source>
        <translation>Presenter</translation>
    </message>
    <message>
        <source>幕上</source>
        <translation>Screen up</translation>
    </message>
    <message>
        <source>幕下</source>
        <translation>Screen down</translation>
    </message>
    <message>
        <source>电子锁开</source>
        <translation>Lock open</translation>
    </message>
    <message>
        <source>音量+</source>
        <translation>Volume +</translation>
    </message>
    <message>
        <source>音量-</source>
        <translation>Volume -</translation>
    </message>
</context>
<context>
    <name>ParameterEditor</name>
    <message>
        <source>正在读取...</source>
        <translation>Reading...</translation>
    </message>
    <message>
        <source>超时！</source>
        <translation>Timed out!</translation>
    </message>
    <message>
        <source>常规</source>
        <translation>General</translation>
    </message>
    <message>
        <source>开关机供电延时</source>
        <translation>Power delays</translation>
    </message>
    <message>
        <source>开机状态</source>
        <translation>Start-up state</translation>
    </message>
    <message>
        <source>开关机</source>
        <translation>On/Off</translation>
    </message>
    <message>
        <source>投影机</source>
        <translation>Projector</translation>
    </message>
    <message>
        <source>面板</source>
        <translation>Panel</translation>
    </message>
    <message>
        <source>面板双态键</source>
        <translation>Panel toggle keys</translation>
    </message>
    <message>
        <source>面板设备切换定义</source>
        <translation>Panel device keys</translation>
    </message>
    <message>
        <source>面板投影机定义</source>
        <translation>Panel projector</translation>
    </message>
    <message>
        <source>面板环境定义</source>
        <translation>Panel environment</translation>
    </message>
    <message>
        <source>电视接收</source>
        <translation>TV</translation>
    </message>
    <message>
        <source>232码</source>
        <translation>RS-232</translation>
    </message>
    <message>
        <source>红外学习</source>
        <translation>IR learning</translation>
    </message>
    <message>
        <source>中控设置向导</source>
        <translation>Setup wizards</translation>
    </message>
    <message>
        <source>数据备份与恢复</source>
        <translation>Backup</translation>
    </message>
    <message>
        <source>信号切换</source>
        <translation>Switching</translation>
    </message>
    <message>
        <source>安防设置</source>
        <translation>Security</translation>
    </message>
    <message>
        <source>设置向导 </source>
        <translation>Setup wizard </translation>
    </message>
    <message>
        <source>正在写入 %1/%2</source>
        <translation>Writing %1/%2</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>点击     写入    过10秒后，可点击    读取 ，查看前后的数据进行比较，</source>
        <translation>10 s after Write, click Read and compare the values:</translation>
    </message>
    <message>
        <source>若没变化，表示数据已成功写入！！</source>
        <translation>if they are unchanged, the write succeeded!</translation>
    </message>
    <message>
        <source>点&quot;读取&quot;后所显示的数据才是中控里的真正数据！</source>
        <translation>Only the values shown after &quot;Read&quot; are the controller&apos;s real data!</translation>
    </message>
    <message>
        <source>该型号中控没有此功能！</source>
        <translation>This controller model has no such function!</translation>
    </message>
    <message>
        <source>正在进行数据备份...</source>
        <translation>Backing up...</translation>
    </message>
    <message>
        <source>正在进行数据恢复...</source>
        <translation>Restoring...</translation>
    </message>
    <message>
        <source>数据备份完成！</source>
        <translation>Backup done!</translation>
    </message>
    <message>
        <source>数据恢复完成！</source>
        <translation>Restore done!</translation>
    </message>
    <message>
        <source>正在恢复面板投影机定义数据......</source>
        <translation>Restoring the panel projector table......</translation>
    </message>
    <message>
        <source>面板数据恢复完成</source>
        <translation>Panel restore done</translation>
    </message>
    <message>
        <source>无法写入</source>
        <translation>cannot write</translation>
    </message>
    <message>
        <source>写入后读回的内容不符</source>
        <translation>read-back differs from what was written</translation>
    </message>
    <message>
        <source>数据恢复前请先确定当前数据没有用再做！</source>
        <translation>Before restoring, make sure the current data is no longer needed!</translation>
    </message>
    <message>
        <source>中控数据</source>
        <translation>Controller data</translation>
    </message>
    <message>
        <source>中控备份</source>
        <translation>Back up</translation>
    </message>
    <message>
        <source>中控快速备份</source>
        <translation>Quick backup</translation>
    </message>
    <message>
        <source>中控恢复</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>中控快速恢复</source>
        <translation>Quick restore</translation>
    </message>
    <message>
        <source>面板数据</source>
        <translation>Panel data</translation>
    </message>
    <message>
        <source>面板数据备份</source>
        <translation>Back up panel</translation>
    </message>
    <message>
        <source>面板数据恢复</source>
        <translation>Restore panel</translation>
    </message>
    <message>
        <source>数据备份和恢复</source>
        <translation>Backup and restore</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>数据备份和恢复的过程中，请不要对中控进行任何操作；若是网络型中控，</source>
        <translation>Do not operate the controller during backup or restore; unplug a network</translation>
    </message>
    <message>
        <source>请先拔出网线，再进行数据备份和恢复。若发现进程条长时间停止不前，</source>
        <translation>controller&apos;s network cable first. If the progress bar stops for long,</translation>
    </message>
    <message>
        <source>表示备份或恢复已被外界因素打断，请重新进行。</source>
        <translation>the backup or restore was interrupted: start it again.</translation>
    </message>
    <message>
        <source>无法打开文件：</source>
        <translation>Cannot open file: </translation>
    </message>
    <message>
        <source>数据备份失败：文件 %1 未能写入（%2）！</source>
        <translation>Backup failed: file %1 could not be written (%2)!</translation>
    </message>
    <message>
        <source>数据备份已取消，文件未写入</source>
        <translation>Backup cancelled; no file written</translation>
    </message>
    <message>
        <source>数据备份中断：第 %1 块无应答，文件未写入</source>
        <translation>Backup stopped: no answer for block %1; no file written</translation>
    </message>
    <message>
        <source>数据恢复已取消：已写入 %1 / %2 块（到第 %3 块）</source>
        <translation>Restore cancelled: %1 / %2 blocks written (up to block %3)</translation>
    </message>
    <message>
        <source>数据恢复中断：第 %1 块无应答，已写入 %2 / %3 块</source>
        <translation>Restore stopped: no answer for block %1; %2 / %3 blocks written</translation>
    </message>
    <message>
        <source>面板数据备份已取消，文件未写入</source>
        <translation>Panel backup cancelled; no file written</translation>
    </message>
    <message>
        <source>面板数据恢复已取消：已写入 %1 / 3 个表</source>
        <translation>Panel restore cancelled: %1 / 3 tables written</translation>
    </message>
    <message>
        <source>正在备份面板投影机定义数据......</source>
        <translation>Backing up the panel projector table......</translation>
    </message>
    <message>
        <source>面板数据备份失败：文件 %1 未能写入（%2）！</source>
        <translation>Panel backup failed: file %1 could not be written (%2)!</translation>
    </message>
    <message>
        <source>无</source>
        <translation>None</translation>
    </message>
    <message>
        <source>奇</source>
        <translation>Odd</translation>
    </message>
    <message>
        <source>偶</source>
        <translation>Even</translation>
    </message>
    <message>
        <source>标记</source>
        <translation>Mark</translation>
    </message>
    <message>
        <source>空</source>
        <translation>Space</translation>
    </message>
    <message>
        <source>正在读取数据!...</source>
        <translation>Reading data!...</translation>
    </message>
    <message>
        <source>读取错误！</source>
        <translation>Read error!</translation>
    </message>
    <message>
        <source>工作模式</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>波特率2</source>
        <translation>Baud 2</translation>
    </message>
    <message>
        <source>校验位2</source>
        <translation>Parity 2</translation>
    </message>
    <message>
        <source>波特率3</source>
        <translation>Baud 3</translation>
    </message>
    <message>
        <source>校验位3</source>
        <translation>Parity 3</translation>
    </message>
    <message>
        <source>波特率1</source>
        <translation>Baud 1</translation>
    </message>
    <message>
        <source>校验位1</source>
        <translation>Parity 1</translation>
    </message>
    <message>
        <source>读取</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>写入</source>
        <translation>Write</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>232码写入向导</source>
        <translation>RS-232 code wizard</translation>
    </message>
    <message>
        <source>位置</source>
        <translation>Row</translation>
    </message>
    <message>
        <source>指令长度</source>
        <translation>Length</translation>
    </message>
    <message>
        <source>   232指令</source>
        <translation>   RS-232 code</translation>
    </message>
    <message>
        <source> 1 (投影开)</source>
        <translation> 1 (proj. on)</translation>
    </message>
    <message>
        <source> 2 (投影关)</source>
        <translation> 2 (proj. off)</translation>
    </message>
    <message>
        <source> 3 (视频)</source>
        <translation> 3 (video)</translation>
    </message>
    <message>
        <source>开始行</source>
        <translation>First row</translation>
    </message>
    <message>
        <source>结束行</source>
        <translation>Last row</translation>
    </message>
    <message>
        <source>正在写入数据!...</source>
        <translation>Writing data!...</translation>
    </message>
    <message>
        <source>写入数据完成!</source>
        <translation>Data written!</translation>
    </message>
    <message>
        <source>口令检验不正确！</source>
        <translation>The passwords do not match!</translation>
    </message>
    <message>
        <source>口令修改成功！</source>
        <translation>Password changed!</translation>
    </message>
    <message>
        <source>口令未能保存，请检查Info.ini是否可写！</source>
        <translation>The password could not be saved; check that Info.ini is writable!</translation>
    </message>
    <message>
        <source>标题未能保存，请检查Info.ini是否可写！</source>
        <translation>The title could not be saved; check that Info.ini is writable!</translation>
    </message>
    <message>
        <source>标题不能含有换行！</source>
        <translation>The title cannot contain a line break!</translation>
    </message>
    <message>
        <source>口令不能含有换行！</source>
        <translation>The password cannot contain a line break!</translation>
    </message>
    <message>
        <source>标题</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>修改</source>
        <translation>Change</translation>
    </message>
    <message>
        <source>修改口令</source>
        <translation>Change password</translation>
    </message>
    <message>
        <source>新口令：</source>
        <translation>New password:</translation>
    </message>
    <message>
        <source>口令确认：</source>
        <translation>Confirm:</translation>
    </message>
    <message>
        <source>进行设置向导前，请先打开中控！</source>
        <translation>Switch on the controller before using a wizard!</translation>
    </message>
    <message>
        <source>调用固定模板设置</source>
        <translation>Use a fixed template</translation>
    </message>
    <message>
        <source>自定义设置</source>
        <translation>Custom setup</translation>
    </message>
    <message>
        <source>你还没选择要红外学习的按键！</source>
        <translation>Choose a key to learn first!</translation>
    </message>
    <message>
        <source>影碟机\DVD</source>
        <translation>DVD</translation>
    </message>
    <message>
        <source>录像机\电视</source>
        <translation>VCR\TV</translation>
    </message>
    <message>
        <source>展示台</source>
        <translation>Presenter</translation>
    </message>
    <message>
        <source>录音机</source>
        <translation>Tape</translation>
    </message>
    <message>
        <source>窗帘1</source>
        <translation>Curtain 1</translation>
    </message>
    <message>
        <source>窗帘2</source>
        <translation>Curtain 2</translation>
    </message>
    <message>
        <source>功放</source>
        <translation>Amplifier</translation>
    </message>
    <message>
        <source>频道加减</source>
        <translation>Channel +/-</translation>
    </message>
    <message>
        <source>设备选择</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>按键选择</source>
        <translation>Key</translation>
    </message>
    <message>
        <source>红外测试</source>
        <translation>IR test</translation>
    </message>
    <message>
        <source>特殊码</source>
        <translation>Special code</translation>
    </message>
    <message>
        <source>与主机通信中...</source>
        <translation>Talking to the controller...</translation>
    </message>
    <message>
        <source>写入完成</source>
        <translation>Written</translation>
    </message>
    <message>
        <source>读取数据错误</source>
        <translation>Read error</translation>
    </message>
    <message>
        <source>指令组1</source>
        <translation>Set 1</translation>
    </message>
    <message>
        <source>指令组2</source>
        <translation>Set 2</translation>
    </message>
    <message>
        <source>用户自定义</source>
        <translation>User defined</translation>
    </message>
    <message>
        <source>默认</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>指令%1</source>
        <translation>Command %1</translation>
    </message>
    <message>
        <source>面板按键声</source>
        <translation>Key beep</translation>
    </message>
    <message>
        <source>面板可切换监视</source>
        <translation>Panel switches monitor</translation>
    </message>
    <message>
        <source>系统关鸣叫</source>
        <translation>Beep at switch-off</translation>
    </message>
    <message>
        <source>开机设备号</source>
        <translation>Start-up device</translation>
    </message>
    <message>
        <source>面板指令组</source>
        <translation>Panel command set</translation>
    </message>
    <message>
        <source>设备切换</source>
        <translation>Device keys</translation>
    </message>
    <message>
        <source>环境控制</source>
        <translation>Environment</translation>
    </message>
    <message>
        <source>开机设备号是指：每次开中控后，面板的设备选择指示</source>
        <translation>The start-up device is the panel&apos;s device key</translation>
    </message>
    <message>
        <source>灯亮在哪一盏上。</source>
        <translation>that lights after the controller is switched on.</translation>
    </message>
    <message>
        <source>例如：要开中控后，电脑的灯亮，则把开机设备号选为6。</source>
        <translation>Example: to light the PC key after switch-on, choose 6.</translation>
    </message>
    <message>
        <source>5：外接AV       6：电脑             7：笔记本</source>
        <translation>5: ext. AV   6: PC   7: laptop</translation>
    </message>
    <message>
        <source>1 ：影碟机      2：录象机        3：展示台      4：录音机</source>
        <translation>1: DVD   2: VCR   3: presenter   4: tape</translation>
    </message>
    <message>
        <source>设备</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>电脑</source>
        <translation>PC</translation>
    </message>
    <message>
        <source>笔记本</source>
        <translation>Laptop</translation>
    </message>
    <message>
        <source>环境</source>
        <translation>Environment</translation>
    </message>
    <message>
        <source>打勾的按键为双态键（按一下开，再按一下关）。</source>
        <translation>Ticked keys toggle (press once for on, again for off).</translation>
    </message>
    <message>
        <source>每个设备键最多5条指令，每条指令为：模块号  命令号  参数。</source>
        <translation>Up to 5 commands per device key, each: module  command  parameter.</translation>
    </message>
    <message>
        <source>指      令     %1</source>
        <translation>Command %1</translation>
    </message>
    <message>
        <source>投影机开</source>
        <translation>Proj. on</translation>
    </message>
    <message>
        <source>投影机关</source>
        <translation>Proj. off</translation>
    </message>
    <message>
        <source>投影机视频</source>
        <translation>Proj. video</translation>
    </message>
    <message>
        <source>投影机RGB</source>
        <translation>Proj. RGB</translation>
    </message>
    <message>
        <source>提示：有些投影机的遥控器</source>
        <translation>Note: some projector remotes need</translation>
    </message>
    <message>
        <source>关   要连续按两下才可关。这时，</source>
        <translation>Off pressed twice. Then set</translation>
    </message>
    <message>
        <source>可把此栏的  投影机关  的指令1和</source>
        <translation>commands 1 and 2 of Proj. off</translation>
    </message>
    <message>
        <source>指令2 都改为：16   16   1 即可。</source>
        <translation>both to: 16  16  1.</translation>
    </message>
    <message>
        <source>指令2</source>
        <translation>Command 2</translation>
    </message>
    <message>
        <source>写入完成！</source>
        <translation>Written!</translation>
    </message>
    <message>
        <source>模块</source>
        <translation>Module</translation>
    </message>
    <message>
        <source>命令</source>
        <translation>Cmd</translation>
    </message>
    <message>
        <source>参数</source>
        <translation>Param</translation>
    </message>
    <message>
        <source>设置中控开关机时对各个电源口供电的延时断开或闭合。</source>
        <translation>Delays of each power outlet when the controller switches on or off.</translation>
    </message>
    <message>
        <source>供电延时（秒）</source>
        <translation>Power delay (s)</translation>
    </message>
    <message>
        <source>电源口</source>
        <translation>Outlet</translation>
    </message>
    <message>
        <source>开机延时</source>
        <translation>On delay</translation>
    </message>
    <message>
        <source>关机延时</source>
        <translation>Off delay</translation>
    </message>
    <message>
        <source>关闭\RGB0</source>
        <translation>Off\RGB0</translation>
    </message>
    <message>
        <source>主音量</source>
        <translation>Volume</translation>
    </message>
    <message>
        <source>话筒音量</source>
        <translation>Mic volume</translation>
    </message>
    <message>
        <source>混响音量</source>
        <translation>Reverb</translation>
    </message>
    <message>
        <source>电视频道</source>
        <translation>TV channel</translation>
    </message>
    <message>
        <source>视频通道</source>
        <translation>Video input</translation>
    </message>
    <message>
        <source>音频通道</source>
        <translation>Audio input</translation>
    </message>
    <message>
        <source>监视通道</source>
        <translation>Monitor input</translation>
    </message>
    <message>
        <source>VGA通道</source>
        <translation>VGA input</translation>
    </message>
    <message>
        <source>电源模式</source>
        <translation>Power mode</translation>
    </message>
    <message>
        <source>非ATX电源</source>
        <translation>Non-ATX power</translation>
    </message>
    <message>
        <source>报警信号</source>
        <translation>Alarm</translation>
    </message>
    <message>
        <source>警号</source>
        <translation>Siren</translation>
    </message>
    <message>
        <source>警灯</source>
        <translation>Lamp</translation>
    </message>
    <message>
        <source>中控部分功能锁定/解锁</source>
        <translation>Function lock</translation>
    </message>
    <message>
        <source>允许开中控</source>
        <translation>Allow switch-on</translation>
    </message>
    <message>
        <source>面板可开投影机</source>
        <translation>Panel: projector</translation>
    </message>
    <message>
        <source>面板可开计算机</source>
        <translation>Panel: PC</translation>
    </message>
    <message>
        <source>面板可开电子锁</source>
        <translation>Panel: door lock</translation>
    </message>
    <message>
        <source>允许使用电视模块</source>
        <translation>Allow TV module</translation>
    </message>
    <message>
        <source>允许面板开中控</source>
        <translation>Panel switch-on</translation>
    </message>
    <message>
        <source>允许按键开中控</source>
        <translation>Key switch-on</translation>
    </message>
    <message>
        <source>读     取</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>写     入</source>
        <translation>Write</translation>
    </message>
    <message>
        <source>开机指令</source>
        <translation>On commands</translation>
    </message>
    <message>
        <source>关机指令</source>
        <translation>Off commands</translation>
    </message>
    <message>
        <source>选择系统开时要打开的电源口</source>
        <translation>Outlets switched on with the system</translation>
    </message>
    <message>
        <source>功放口</source>
        <translation>Amplifier</translation>
    </message>
    <message>
        <source>设备口</source>
        <translation>Devices</translation>
    </message>
    <message>
        <source>投影机口</source>
        <translation>Projector</translation>
    </message>
    <message>
        <source>电子锁口</source>
        <translation>Door lock</translation>
    </message>
    <message>
        <source>K1 口</source>
        <translation>K1</translation>
    </message>
    <message>
        <source>K2 口</source>
        <translation>K2</translation>
    </message>
    <message>
        <source>K3 口</source>
        <translation>K3</translation>
    </message>
    <message>
        <source>不执行开关机指令</source>
        <translation>Skip on/off commands</translation>
    </message>
    <message>
        <source>开电模式</source>
        <translation>Power-on mode</translation>
    </message>
    <message>
        <source>投影机单\双键设置</source>
        <translation>Projector source keys</translation>
    </message>
    <message>
        <source>双键</source>
        <translation>Two keys</translation>
    </message>
    <message>
        <source>单键</source>
        <translation>One key</translation>
    </message>
    <message>
        <source>视频转VGA键数</source>
        <translation>Video→VGA presses</translation>
    </message>
    <message>
        <source>VGA转视频键数 </source>
        <translation>VGA→video presses </translation>
    </message>
    <message>
        <source>单键 和 双键 是指：有些投影机的遥控器的信号切换按键</source>
        <translation>One key / two keys: on some projector remotes one key</translation>
    </message>
    <message>
        <source>是同一个键。从视频到RGB要按N下，从RGB到视频要按M</source>
        <translation>switches the source: N presses from video to RGB, M from</translation>
    </message>
    <message>
        <source>下。这时可将         投影机单、双键设置             设为单键，</source>
        <translation>RGB to video. Then set Projector source keys to One key,</translation>
    </message>
    <message>
        <source>然后把视频转VGA键数设为N；把VGA转视频键数设为M。</source>
        <translation>Video→VGA presses to N and VGA→video presses to M.</translation>
    </message>
    <message>
        <source>投影机选项</source>
        <translation>Projector options</translation>
    </message>
    <message>
        <source>电动幕与投影机连动</source>
        <translation>Screen follows projector</translation>
    </message>
    <message>
        <source>自动检测投影开关状态</source>
        <translation>Detect projector power</translation>
    </message>
    <message>
        <source>投影机灯泡计数器时间设定</source>
        <translation>Projector lamp hours</translation>
    </message>
    <message>
        <source>时</source>
        <translation>h</translation>
    </message>
    <message>
        <source>分</source>
        <translation>min</translation>
    </message>
    <message>
        <source>秒</source>
        <translation>s</translation>
    </message>
    <message>
        <source>投影机开关检测时间（单位 0.1 秒）</source>
        <translation>Projector power check time (0.1 s)</translation>
    </message>
    <message>
        <source>写   入</source>
        <translation>Write</translation>
    </message>
    <message>
        <source>读   取</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>开机时间</source>
        <translation>On time</translation>
    </message>
    <message>
        <source>关机时间</source>
        <translation>Off time</translation>
    </message>
    <message>
        <source>通过发指令使投影机和电动幕连动</source>
        <translation>Link projector and screen by commands</translation>
    </message>
    <message>
        <source>红外控投影机</source>
        <translation>IR projector</translation>
    </message>
    <message>
        <source>串口控投影机</source>
        <translation>RS-232 projector</translation>
    </message>
    <message>
        <source>确 定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取 消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>若电动幕一上一下，可选用此功能</source>
        <translation>Use this if the screen goes up and down</translation>
    </message>
    <message>
        <source>面板投影机定义第 %1 行第 %2 列的值 %3 超出 0～255，没有写入！</source>
        <translation>Panel projector table row %1 column %2: value %3 is outside 0 to 255; not written!</translation>
    </message>
    <message>
        <source>请选择投影机的控制方式！</source>
        <translation>Choose how the projector is controlled!</translation>
    </message>
    <message>
        <source>面板投影机定义表不可用，没有设置！</source>
        <translation>The panel projector table is not available; nothing set!</translation>
    </message>
    <message>
        <source>设置完成！</source>
        <translation>Done!</translation>
    </message>
    <message>
        <source>取消完成！<byte value="xd"/>
若要使用通过检测投影机供电电流使之与电动幕连动，<byte value="xd"/>
请在&quot;电动幕与投影机连动&quot; 前打勾。</source>
        <translation>Cancelled!<byte value="xd"/>
To link the screen to the projector by sensing its power current,<byte value="xd"/>
tick &quot;Screen follows projector&quot;.</translation>
    </message>
    <message>
        <source>信号切换优先表</source>
        <translation>Switching priority</translation>
    </message>
    <message>
        <source>用户定义</source>
        <translation>User defined</translation>
    </message>
    <message>
        <source>读    取</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>读 取</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>写 入</source>
        <translation>Write</translation>
    </message>
    <message>
        <source>优先表对应内容</source>
        <translation>Priority table</translation>
    </message>
    <message>
        <source>联动指令</source>
        <translation>Linked commands</translation>
    </message>
    <message>
        <source>频道</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>频率(MHZ)</source>
        <translation>Freq. (MHz)</translation>
    </message>
    <message>
        <source>从电脑文件读取数据</source>
        <translation>Load from file</translation>
    </message>
    <message>
        <source>数据写入电脑文件</source>
        <translation>Save to file</translation>
    </message>
    <message>
        <source>从中控读取数据</source>
        <translation>Read from controller</translation>
    </message>
    <message>
        <source>数据写入到中控</source>
        <translation>Write to controller</translation>
    </message>
    <message>
        <source>写单个频道</source>
        <translation>Write one channel</translation>
    </message>
    <message>
        <source>频率</source>
        <translation>Frequency</translation>
    </message>
    <message>
        <source>赫兹</source>
        <translation>Hz</translation>
    </message>
    <message>
        <source>只有Varnel、Dovra 系列的中控才有此项功能！！！</source>
        <translation>Only Varnel and Dovra controllers have this function!</translation>
    </message>
    <message>
        <source>频道表</source>
        <translation>Channel table</translation>
    </message>
    <message>
        <source>文件写入失败：</source>
        <translation>File write failed: </translation>
    </message>
    <message>
        <source>开始频道</source>
        <translation>First channel</translation>
    </message>
    <message>
        <source>结束频道</source>
        <translation>Last channel</translation>
    </message>
    <message>
        <source>写入后校验</source>
        <translation>Verify after write</translation>
    </message>
    <message>
        <source>写入后自动读取该页数据，并列出与写入值不同的项目</source>
        <translation>After a write, read the page back and list the fields that differ from what was written</translation>
    </message>
    <message>
        <source>未能记下这是快速备份（%1）：请只用“中控快速恢复”恢复此文件！</source>
        <translation>Could not record that this is a quick backup (%1): restore this file only with &quot;Quick restore&quot;!</translation>
    </message>
    <message>
        <source>该文件是快速备份：只写入了备份时读到的 %1 块，其余的块没有改动。</source>
        <translation>This file is a quick backup: only the %1 blocks the backup read were written; the other blocks were left as they were.</translation>
    </message>
    <message>
        <source>面板数据恢复中断：已写入 %1 / 3 个表</source>
        <translation>Panel restore interrupted: %1 / 3 tables written</translation>
    </message>
</context>
<context>
    <name>Passwordwindow</name>
    <message>
        <source>口令输入</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>请输入口令：</source>
        <translation>Enter the password:</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>口令错误！</source>
        <translation>Wrong password!</translation>
    </message>
</context>
<context>
    <name>Powerparams</name>
    <message>
        <source>开电模式非数字！</source>
        <translation>The power-on mode is not a number!</translation>
    </message>
    <message>
        <source>%1口开机延时</source>
        <translation>Outlet %1 on delay</translation>
    </message>
    <message>
        <source>%1口关机延时</source>
        <translation>Outlet %1 off delay</translation>
    </message>
    <message>
        <source>%1的值 %2 超出 0～255，没有写入！</source>
        <translation>%1: value %2 is outside 0 to 255; not written!</translation>
    </message>
    <message>
        <source>视频通道</source>
        <translation>Video input</translation>
    </message>
    <message>
        <source>音频通道</source>
        <translation>Audio input</translation>
    </message>
    <message>
        <source>监视通道</source>
        <translation>Monitor input</translation>
    </message>
    <message>
        <source>VGA通道</source>
        <translation>VGA input</translation>
    </message>
    <message>
        <source>主音量</source>
        <translation>Volume</translation>
    </message>
    <message>
        <source>话筒音量</source>
        <translation>Mic volume</translation>
    </message>
    <message>
        <source>混响音量</source>
        <translation>Reverb</translation>
    </message>
    <message>
        <source>电视频道</source>
        <translation>TV channel</translation>
    </message>
    <message>
        <source>开机指令</source>
        <translation>On commands</translation>
    </message>
    <message>
        <source>关机指令</source>
        <translation>Off commands</translation>
    </message>
    <message>
        <source>%1第%2行第%3列</source>
        <translation>%1 row %2 column %3</translation>
    </message>
</context>
<context>
    <name>Prioritytable</name>
    <message>
        <source>请选择信号切换优先表（默认或用户定义），没有写入！</source>
        <translation>Choose a switching priority table (default or user defined); nothing written!</translation>
    </message>
    <message>
        <source>信号优先级</source>
        <translation>Priority</translation>
    </message>
    <message>
        <source>设备号</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>检测口</source>
        <translation>Sense</translation>
    </message>
    <message>
        <source>视频</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>音频</source>
        <translation>Audio</translation>
    </message>
    <message>
        <source>监视</source>
        <translation>Mon.</translation>
    </message>
    <message>
        <source>红外</source>
        <translation>IR</translation>
    </message>
    <message>
        <source>优先级%1的%2</source>
        <translation>%2 of priority %1</translation>
    </message>
    <message>
        <source>对应设备</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>对应检测口</source>
        <translation>Sense input</translation>
    </message>
    <message>
        <source>未用</source>
        <translation>Unused</translation>
    </message>
    <message>
        <source>不检测</source>
        <translation>None</translation>
    </message>
    <message>
        <source>录像机</source>
        <translation>VCR</translation>
    </message>
    <message>
        <source>视频展台</source>
        <translation>Pres. V</translation>
    </message>
    <message>
        <source>录音机</source>
        <translation>Tape</translation>
    </message>
    <message>
        <source>外接AV</source>
        <translation>Ext. AV</translation>
    </message>
    <message>
        <source>台式电脑</source>
        <translation>Desktop</translation>
    </message>
    <message>
        <source>笔记本</source>
        <translation>Laptop</translation>
    </message>
    <message>
        <source>数码DVD</source>
        <translation>DVD dig</translation>
    </message>
    <message>
        <source>电视</source>
        <translation>TV </translation>
    </message>
    <message>
        <source>数码展台</source>
        <translation>Pres. D</translation>
    </message>
    <message>
        <source>前摄像头</source>
        <translation>Cam fr.</translation>
    </message>
    <message>
        <source>后摄像头</source>
        <translation>Cam rear</translation>
    </message>
    <message>
        <source>视频1</source>
        <translation>Video 1</translation>
    </message>
    <message>
        <source>视频2</source>
        <translation>Video 2</translation>
    </message>
    <message>
        <source>视频3</source>
        <translation>Video 3</translation>
    </message>
    <message>
        <source>视频4</source>
        <translation>Video 4</translation>
    </message>
</context>
<context>
    <name>Projectorparams</name>
    <message>
        <source>非数字字符</source>
        <translation>Not a number</translation>
    </message>
    <message>
        <source>时间格式不正确</source>
        <translation>Wrong time format</translation>
    </message>
</context>
<context>
    <name>QPlatformTheme</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>Readfirsthint</name>
    <message>
        <source>提示</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>点 &quot;读取&quot; 后所显示的数据才是中控里的真正数据！</source>
        <translation>Only the values shown after &quot;Read&quot; are the controller&apos;s real data!</translation>
    </message>
    <message>
        <source>下次不在提示此信息</source>
        <translation>Do not show this again</translation>
    </message>
    <message>
        <source>确     定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>RoomListWindow</name>
    <message>
        <source>房间列表</source>
        <translation>Room list</translation>
    </message>
    <message>
        <source>房间名称</source>
        <translation>Room name</translation>
    </message>
    <message>
        <source>端口号 (COM)</source>
        <translation>Port (COM)</translation>
    </message>
    <message>
        <source>波特率</source>
        <translation>Baud rate</translation>
    </message>
    <message>
        <source>双击单元格修改；波特率留空时用 Info.ini 的波特率</source>
        <translation>Double-click a cell to change it; an empty baud rate uses the one of Info.ini</translation>
    </message>
    <message>
        <source>全部保留</source>
        <translation>Keep all</translation>
    </message>
    <message>
        <source>添加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>测试连接</source>
        <translation>Test connection</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>每个房间保留的备份数：</source>
        <translation>Backups kept per room:</translation>
    </message>
    <message>
        <source>Rooms.ini 有错误：
%1</source>
        <translation>Rooms.ini has errors:
%1</translation>
    </message>
    <message>
        <source>房间 %1</source>
        <translation>Room %1</translation>
    </message>
    <message>
        <source>从列表中删除房间“%1”吗？（它的备份文件保留）</source>
        <translation>Remove room “%1” from the list? (Its backup files are kept.)</translation>
    </message>
    <message>
        <source>房间列表没有保存：
%1</source>
        <translation>The room list was not saved:
%1</translation>
    </message>
    <message>
        <source>房间列表没有保存：%1</source>
        <translation>The room list was not saved: %1</translation>
    </message>
    <message>
        <source>已保存。</source>
        <translation>Saved.</translation>
    </message>
    <message>
        <source>请先选择一个房间。</source>
        <translation>Choose a room first.</translation>
    </message>
    <message>
        <source>正在测试“%1”…</source>
        <translation>Testing “%1”…</translation>
    </message>
    <message>
        <source>“%1”：%2</source>
        <translation>“%1”: %2</translation>
    </message>
</context>
<context>
    <name>RoomOverview</name>
    <message>
        <source>房间总览</source>
        <translation>Room overview</translation>
    </message>
    <message>
        <source>房间</source>
        <translation>Room</translation>
    </message>
    <message>
        <source>端口</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>线路状态</source>
        <translation>Line</translation>
    </message>
    <message>
        <source>型号</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>面板</source>
        <translation>Panel</translation>
    </message>
    <message>
        <source>固件版本</source>
        <translation>Firmware</translation>
    </message>
    <message>
        <source>最近备份</source>
        <translation>Last backup</translation>
    </message>
    <message>
        <source>进度</source>
        <translation>Progress</translation>
    </message>
    <message>
        <source>剩余时间</source>
        <translation>Time left</translation>
    </message>
    <message>
        <source>结果</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>全部检查</source>
        <translation>Check all</translation>
    </message>
    <message>
        <source>全部备份</source>
        <translation>Back up all</translation>
    </message>
    <message>
        <source>备份所选房间</source>
        <translation>Back up chosen rooms</translation>
    </message>
    <message>
        <source>恢复…</source>
        <translation>Restore…</translation>
    </message>
    <message>
        <source>打开房间</source>
        <translation>Open room</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>浏览…</source>
        <translation>Browse…</translation>
    </message>
    <message>
        <source>备份保存在此文件夹的 Backups 子文件夹中，每个房间一个文件夹</source>
        <translation>Backups are kept in the Backups subfolder of this folder, one folder per room</translation>
    </message>
    <message>
        <source>备份文件夹：</source>
        <translation>Backup folder:</translation>
    </message>
    <message>
        <source>同时打开的线路：</source>
        <translation>Lines open at once:</translation>
    </message>
    <message>
        <source>备份文件夹</source>
        <translation>Backup folder</translation>
    </message>
    <message numerus="yes">
        <source>%n 个房间</source>
        <translation>
            <numerusform>%n room</numerusform>
            <numerusform>%n rooms</numerusform>
        </translation>
    </message>
    <message>
        <source>Rooms.ini 有错误：%1</source>
        <translation>Rooms.ini has errors: %1</translation>
    </message>
    <message>
        <source>无</source>
        <translation>None</translation>
    </message>
    <message>
        <source>正在检查全部房间…</source>
        <translation>Checking every room…</translation>
    </message>
    <message>
        <source>请先在表中选择要备份的房间。</source>
        <translation>Choose the rooms to back up in the table first.</translation>
    </message>
    <message>
        <source>备份文件夹不能使用：%1</source>
        <translation>The backup folder cannot be used: %1</translation>
    </message>
    <message numerus="yes">
        <source>正在备份 %n 个房间…</source>
        <translation>
            <numerusform>Backing up %n room…</numerusform>
            <numerusform>Backing up %n rooms…</numerusform>
        </translation>
    </message>
    <message>
        <source>请在表中选择一个要恢复的房间。</source>
        <translation>Choose one room to restore in the table.</translation>
    </message>
    <message>
        <source>房间“%1”在 %2 中没有备份。</source>
        <translation>Room “%1” has no backup in %2.</translation>
    </message>
    <message>
        <source>选择房间“%1”的备份</source>
        <translation>Choose a backup of room “%1”</translation>
    </message>
    <message>
        <source>备份文件 (*.bak)</source>
        <translation>Backup files (*.bak)</translation>
    </message>
    <message>
        <source>数据恢复前请先确定当前数据没有用再做！

用备份 %1 覆盖房间“%2”的中控数据吗？</source>
        <translation>Before restoring, make sure the current data is no longer needed!

Overwrite the controller data of room “%2” with backup %1?</translation>
    </message>
    <message>
        <source>正在恢复房间“%1”…</source>
        <translation>Restoring room “%1”…</translation>
    </message>
    <message>
        <source>没有恢复：%1</source>
        <translation>Not restored: %1</translation>
    </message>
    <message>
        <source>请在表中选择一个房间。</source>
        <translation>Choose one room in the table.</translation>
    </message>
    <message>
        <source>正在取消…</source>
        <translation>Cancelling…</translation>
    </message>
    <message>
        <source>正在检查…</source>
        <translation>Checking…</translation>
    </message>
    <message>
        <source>正在备份…</source>
        <translation>Backing up…</translation>
    </message>
    <message>
        <source>正在恢复…</source>
        <translation>Restoring…</translation>
    </message>
    <message>
        <source>型号 %1</source>
        <translation>Model %1</translation>
    </message>
    <message>
        <source>：</source>
        <translation>: </translation>
    </message>
    <message>
        <source>完成 %1，跳过 %2，失败 %3，取消 %4（%5）</source>
        <translation>Done %1, skipped %2, failed %3, cancelled %4 (%5)</translation>
    </message>
    <message>
        <source>这里显示的是 %1 中的备份；新备份仍保存到 %2。</source>
        <translation>Showing the backups in %1; new backups still go to %2.</translation>
    </message>
    <message>
        <source>读取中…</source>
        <translation>Reading…</translation>
    </message>
    <message>
        <source>备份文件夹正由 %1 使用，等待它结束…</source>
        <translation>The backup folder is in use by %1; waiting for it to finish…</translation>
    </message>
    <message>
        <source>没有备份。</source>
        <translation>Nothing was backed up.</translation>
    </message>
    <message>
        <source>没有备份：%1</source>
        <translation>Nothing was backed up: %1</translation>
    </message>
    <message>
        <source>以后的备份都保存到 %1 吗？

选“是”将它记入 Rooms.ini：房间总览和每晚的备份都用这个文件夹。
选“否”只查看和恢复其中的备份，新备份仍保存到 %2。</source>
        <translation>Keep all backups in %1 from now on?

&quot;Yes&quot; notes it in Rooms.ini: the room overview and the nightly backup both use this folder.
&quot;No&quot; only shows and restores the backups in it; new backups still go to %2.</translation>
    </message>
    <message>
        <source>数据恢复前请先确定当前数据没有用再做！

用 %3 的备份 %1 覆盖房间“%2”的中控数据吗？</source>
        <translation>Before restoring, make sure the current data is no longer needed!

Overwrite the controller data of room “%2” with backup %1, made %3?</translation>
    </message>
    <message>
        <source>恢复尚未完成，中控将只写入一部分数据。仍要关闭吗？</source>
        <translation>The restore is not finished: the controller will hold only part of the data. Close anyway?</translation>
    </message>
    <message>
        <source>服务记录</source>
        <translation>Service saw</translation>
    </message>
    <message>
        <source>灯泡小时</source>
        <translation>Lamp hours</translation>
    </message>
    <message>
        <source>未关闭事件</source>
        <translation>Open events</translation>
    </message>
    <message>
        <source>%1（%2 起）</source>
        <translation>%1 (since %2)</translation>
    </message>
    <message>
        <source>在线</source>
        <translation>Online</translation>
    </message>
    <message>
        <source>无应答</source>
        <translation>No answer</translation>
    </message>
    <message>
        <source>在用</source>
        <translation>In use</translation>
    </message>
    <message>
        <source>离线</source>
        <translation>Offline</translation>
    </message>
    <message>
        <source>灯泡将到期</source>
        <translation>Lamp nearly due</translation>
    </message>
    <message>
        <source>灯泡已到期</source>
        <translation>Lamp due</translation>
    </message>
    <message>
        <source>固件已变</source>
        <translation>Firmware changed</translation>
    </message>
    <message>
        <source>型号已变</source>
        <translation>Model changed</translation>
    </message>
    <message>
        <source>久未备份</source>
        <translation>No recent backup</translation>
    </message>
    <message>
        <source>备份失败</source>
        <translation>Backup failed</translation>
    </message>
    <message>
        <source>服务记录无法读取：%1</source>
        <translation>The service&apos;s history cannot be read: %1</translation>
    </message>
</context>
<context>
    <name>RoomTools</name>
    <message>
        <source>房间列表…</source>
        <translation>Room list…</translation>
    </message>
    <message>
        <source>房间总览…</source>
        <translation>Room overview…</translation>
    </message>
    <message>
        <source> - 房间：%1</source>
        <translation> - Room: %1</translation>
    </message>
    <message>
        <source>，固件 %1</source>
        <translation>, firmware %1</translation>
    </message>
    <message>
        <source>本机线路</source>
        <translation>This console</translation>
    </message>
</context>
<context>
    <name>Roomlist</name>
    <message>
        <source>第 %1 个教室没有名称</source>
        <translation>Room %1 has no name</translation>
    </message>
    <message>
        <source>教室名称“%1”重复</source>
        <translation>The room name &quot;%1&quot; is used twice</translation>
    </message>
    <message>
        <source>教室“%1”与“%2”的备份文件夹同名</source>
        <translation>Rooms &quot;%1&quot; and &quot;%2&quot; would share one backup folder</translation>
    </message>
    <message>
        <source>教室“%1”与“%2”使用同一串口 COM%3</source>
        <translation>Rooms &quot;%1&quot; and &quot;%2&quot; use the same port COM%3</translation>
    </message>
    <message>
        <source>保留备份数应为 0 或正整数</source>
        <translation>The number of backups kept must be 0 or a whole number</translation>
    </message>
    <message>
        <source>教室“%1”的串口号无效（应为 1 起的整数）</source>
        <translation>Room &quot;%1&quot; has no valid port number (a whole number from 1)</translation>
    </message>
    <message>
        <source>教室“%1”的波特率无效（应为正整数）</source>
        <translation>Room &quot;%1&quot; has no valid baud rate (a whole number from 1)</translation>
    </message>
    <message>
        <source>[%1] COM=%2 不是有效的串口号（应为 1 起的整数）</source>
        <translation>[%1] COM=%2 is no valid port number (a whole number from 1)</translation>
    </message>
    <message>
        <source>[%1] BaudRate=%2 不是有效的波特率（应为正整数）</source>
        <translation>[%1] BaudRate=%2 is no valid baud rate (a whole number from 1)</translation>
    </message>
    <message>
        <source>Rooms.ini 含有无法按其编码保存的内容，未写入</source>
        <translation>Rooms.ini holds text its encoding cannot store; nothing written</translation>
    </message>
    <message>
        <source>[Option] %1=%2 应为 0 或正整数</source>
        <translation>[Option] %1=%2 must be 0 or a whole number</translation>
    </message>
    <message>
        <source>教室“%1”与“%2”的标识 Id=%3 相同</source>
        <translation>Rooms &quot;%1&quot; and &quot;%2&quot; have the same Id=%3</translation>
    </message>
    <message>
        <source>[%1] Id=%2 不是有效的标识（应为至多 64 个字母、数字、“_”或“-”）</source>
        <translation>[%1] Id=%2 is no valid Id (at most 64 letters, digits, &quot;_&quot; or &quot;-&quot;)</translation>
    </message>
</context>
<context>
    <name>Roomrunner</name>
    <message>
        <source>另一项工作正在进行</source>
        <translation>Another run is under way</translation>
    </message>
    <message>
        <source>文件 %1 无法打开（%2）</source>
        <translation>The file %1 cannot be opened (%2)</translation>
    </message>
    <message>
        <source>已取消</source>
        <translation>Cancelled</translation>
    </message>
    <message>
        <source>已备份到 %1，但旧备份未能清理：%2</source>
        <translation>Backed up to %1, but older backups could not be pruned: %2</translation>
    </message>
</context>
<context>
    <name>Roomtask</name>
    <message>
        <source>该型号中控没有此功能！</source>
        <translation>This controller model has no such function!</translation>
    </message>
    <message>
        <source>未检查</source>
        <translation>Not checked</translation>
    </message>
    <message>
        <source>已连接</source>
        <translation>Connected</translation>
    </message>
    <message>
        <source>无应答</source>
        <translation>No answer</translation>
    </message>
    <message>
        <source>串口无法打开</source>
        <translation>Port will not open</translation>
    </message>
    <message>
        <source>连接已断开</source>
        <translation>Line lost</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>跳过</source>
        <translation>Skipped</translation>
    </message>
    <message>
        <source>失败</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>已取消</source>
        <translation>Cancelled</translation>
    </message>
    <message>
        <source>串口无法打开：%1</source>
        <translation>The port will not open: %1</translation>
    </message>
    <message>
        <source>中控无应答</source>
        <translation>The controller does not answer</translation>
    </message>
    <message>
        <source>与中控的连接已断开</source>
        <translation>Controller connection lost</translation>
    </message>
    <message>
        <source>中控未报告可识别的型号</source>
        <translation>The controller reported no known model</translation>
    </message>
    <message>
        <source>第 %1 块无应答</source>
        <translation>Block %1 was not answered</translation>
    </message>
    <message>
        <source>与中控的连接已断开（%1）</source>
        <translation>Controller connection lost (%1)</translation>
    </message>
    <message>
        <source>该文件是快速备份：只写入了备份时读到的 %1 块，其余的块没有改动。</source>
        <translation>This file is a quick backup: only the %1 blocks the backup read were written; the other blocks were left as they were.</translation>
    </message>
    <message>
        <source>该文件中没有适合此中控的块</source>
        <translation>This file holds no block for this controller</translation>
    </message>
    <message>
        <source>在用</source>
        <translation>In use</translation>
    </message>
    <message>
        <source>串口未打开</source>
        <translation>The port is not open</translation>
    </message>
    <message>
        <source>握手时</source>
        <translation>during the handshake</translation>
    </message>
    <message>
        <source>读取型号时</source>
        <translation>while reading the model</translation>
    </message>
    <message>
        <source>第 %1 / %2 块时</source>
        <translation>at block %1 / %2</translation>
    </message>
    <message>
        <source>，%1</source>
        <translation>, %1</translation>
    </message>
    <message>
        <source>已发送，但之后中控无应答</source>
        <translation>Sent, but the controller did not answer afterwards</translation>
    </message>
    <message>
        <source>读取灯泡时间时</source>
        <translation>while reading the lamp time</translation>
    </message>
    <message>
        <source>开关中控时</source>
        <translation>while switching the controller</translation>
    </message>
</context>
<context>
    <name>Rowrangedialog</name>
    <message>
        <source>开始行</source>
        <translation>First row</translation>
    </message>
    <message>
        <source>结束行</source>
        <translation>Last row</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>Securityflags</name>
    <message>
        <source>门磁</source>
        <translation>Door</translation>
    </message>
    <message>
        <source>投影1</source>
        <translation>Proj 1</translation>
    </message>
    <message>
        <source>投影2</source>
        <translation>Proj 2</translation>
    </message>
    <message>
        <source>电脑</source>
        <translation>PC</translation>
    </message>
    <message>
        <source>防区1</source>
        <translation>Zone 1</translation>
    </message>
    <message>
        <source>防区2</source>
        <translation>Zone 2</translation>
    </message>
    <message>
        <source>防区3</source>
        <translation>Zone 3</translation>
    </message>
    <message>
        <source>防区4</source>
        <translation>Zone 4</translation>
    </message>
    <message>
        <source>状态反向</source>
        <translation>Inverted</translation>
    </message>
    <message>
        <source>防区有效</source>
        <translation>Zone active</translation>
    </message>
    <message>
        <source>24小时布防</source>
        <translation>24-hour armed</translation>
    </message>
    <message>
        <source>初始状态</source>
        <translation>Initial state</translation>
    </message>
    <message>
        <source>报警</source>
        <translation>Alarm</translation>
    </message>
    <message>
        <source>撤消</source>
        <translation>Disarm</translation>
    </message>
    <message>
        <source>联动指令“%1”第%2列</source>
        <translation>Linked command &quot;%1&quot; column %2</translation>
    </message>
</context>
<context>
    <name>Sender</name>
    <message>
        <source>发出指令：</source>
        <translation>Sent: </translation>
    </message>
</context>
<context>
    <name>Settingsaccess</name>
    <message>
        <source>您正在进行软件参数设置！</source>
        <translation>You are in software settings mode!</translation>
    </message>
</context>
<context>
    <name>Settingschoice</name>
    <message>
        <source>选择设置项目</source>
        <translation>Choose settings</translation>
    </message>
    <message>
        <source>中控参数设置</source>
        <translation>Controller settings</translation>
    </message>
    <message>
        <source>软件参数设置</source>
        <translation>Software settings</translation>
    </message>
    <message>
        <source>进    入</source>
        <translation>Enter</translation>
    </message>
    <message>
        <source>取    消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>Setuptemplates</name>
    <message>
        <source>暂无此项说明</source>
        <translation>No description</translation>
    </message>
    <message>
        <source>读取模板切换指令错误，请重新配置！</source>
        <translation>Error reading the template&apos;s switching commands; set it up again!</translation>
    </message>
    <message>
        <source>SetUpModel.ini 中 [%1] 的 %2=%3 大于 %4，模板列表无法读取，请检查该文件！</source>
        <translation>%2=%3 in [%1] of SetUpModel.ini is larger than %4: the template list cannot be read. Please check the file!</translation>
    </message>
</context>
<context>
    <name>Startup</name>
    <message>
        <source>程序无法使用存放文件的文件夹：
%1

原因：%2

请腾出磁盘空间或检查这个文件夹的权限，然后重新启动程序。</source>
        <translation>The program cannot use the folder of its files:
%1

Reason: %2

Free some disk space or check the permissions of this folder, then start the program again.</translation>
    </message>
</context>
<context>
    <name>Systemcapture</name>
    <message>
        <source>没有这个视频设备</source>
        <translation>No such video device</translation>
    </message>
    <message>
        <source>视频捕捉窗口</source>
        <translation>Video capture</translation>
    </message>
    <message>
        <source>找不到视频捕捉模块 %1，无法使用视频设备。
请重新安装本程序。</source>
        <translation>The video capture module %1 was not found; video devices cannot be used.
Please reinstall the program.</translation>
    </message>
    <message>
        <source>%1 不是本程序的视频捕捉模块。</source>
        <translation>%1 is not this program&apos;s video capture module.</translation>
    </message>
    <message>
        <source>视频捕捉模块无法加载，无法使用视频设备：
%1</source>
        <translation>The video capture module could not be loaded; video devices cannot be used:
%1</translation>
    </message>
</context>
<context>
    <name>Templatewizard</name>
    <message>
        <source>模板设置完成</source>
        <translation>Template setup done</translation>
    </message>
    <message>
        <source>固定模块设置向导</source>
        <translation>Template wizard</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>选择模板：</source>
        <translation>Template:</translation>
    </message>
    <message>
        <source>模板说明：</source>
        <translation>Description:</translation>
    </message>
    <message>
        <source>出错的项：[%1] %2</source>
        <translation>Faulty entries: [%1] %2</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
</context>
<context>
    <name>Tvtable</name>
    <message>
        <source>输入频率不正确</source>
        <translation>Wrong frequency</translation>
    </message>
    <message>
        <source>文件长度不足 %1 字节，不是电视频道表文件！</source>
        <translation>The file is shorter than %1 bytes: not a TV channel table!</translation>
    </message>
    <message>
        <source>第%1频道的频率错误</source>
        <translation>Channel %1: wrong frequency</translation>
    </message>
    <message>
        <source>文件长度超过 %1 字节，不是电视频道表文件！</source>
        <translation>The file is longer than %1 bytes: not a TV channel table file!</translation>
    </message>
</context>
<context>
    <name>Tvtuning</name>
    <message>
        <source>频道选定      </source>
        <translation>Select channel      </translation>
    </message>
    <message>
        <source>频道  </source>
        <translation>Channel  </translation>
    </message>
    <message>
        <source>           正在快速搜台...</source>
        <translation>           Quick scan...</translation>
    </message>
    <message>
        <source>正在全频道搜台...</source>
        <translation>Full scan...</translation>
    </message>
</context>
<context>
    <name>Versiondialog</name>
    <message>
        <source>版本信息</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>产品类别:</source>
        <translation>Product:</translation>
    </message>
    <message>
        <source>型号:</source>
        <translation>Model:</translation>
    </message>
    <message>
        <source>面板类别:</source>
        <translation>Panel:</translation>
    </message>
    <message>
        <source>硬件模块版本</source>
        <translation>Module versions</translation>
    </message>
    <message>
        <source>读取</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>点击读取各个硬件模块的版本信息。</source>
        <translation>Click Read for each module&apos;s version.</translation>
    </message>
</context>
<context>
    <name>Videomonitor</name>
    <message>
        <source>初始化视频卡失败！</source>
        <translation>Capture card start failed!</translation>
    </message>
    <message>
        <source>初始化视频卡成功！</source>
        <translation>Capture card started!</translation>
    </message>
    <message>
        <source>未找到视频卡设备！<byte value="xd"/>
请确认你的计算机是否已安装好视频设备。</source>
        <translation>No capture card found!<byte value="xd"/>
Check that a video device is installed.</translation>
    </message>
    <message>
        <source>未找到视频捕捉设备。
请确认计算机已安装视频捕捉卡或摄像头。</source>
        <translation>No video capture device found.
Check that a capture card or camera is installed.</translation>
    </message>
    <message>
        <source>视频监视窗口</source>
        <translation>Video monitor</translation>
    </message>
    <message>
        <source>全 屏</source>
        <translation>Full screen</translation>
    </message>
    <message>
        <source>退出全屏</source>
        <translation>Exit full screen</translation>
    </message>
    <message>
        <source>信号</source>
        <translation>Source</translation>
    </message>
    <message>
        <source>没有第 %1 号视频设备（本机有 %2 个，从 0 起编号）。
请在“视频卡设置”中重新选择。</source>
        <translation>There is no video device %1 (this PC has %2, numbered from 0).
Choose again in &quot;Capture settings&quot;.</translation>
    </message>
    <message>
        <source>视频设备无法启动：</source>
        <translation>The video device cannot start: </translation>
    </message>
    <message>
        <source>视频捕捉已停止：</source>
        <translation>Video capture stopped: </translation>
    </message>
</context>
<context>
    <name>Viewers</name>
    <message>
        <source>无法启动视频查看程序：<byte value="xd"/>
%1<byte value="xd"/>
请确认该程序存在并且可以运行，或在 Info.ini 的 [Video] %2 中指定另一个程序。</source>
        <translation>Cannot start the video viewer:<byte value="xd"/>
%1<byte value="xd"/>
Check that it exists and can run, or name another program in [Video] %2 of Info.ini.</translation>
    </message>
</context>
<context>
    <name>WriteCheck</name>
    <message>
        <source>端口%1 开机延时</source>
        <translation>Port %1 power-on delay</translation>
    </message>
    <message>
        <source>端口%1 关机延时</source>
        <translation>Port %1 power-off delay</translation>
    </message>
    <message>
        <source>视频通道</source>
        <translation>Video channel</translation>
    </message>
    <message>
        <source>音频通道</source>
        <translation>Audio channel</translation>
    </message>
    <message>
        <source>监视通道</source>
        <translation>Monitor channel</translation>
    </message>
    <message>
        <source>VGA通道</source>
        <translation>VGA channel</translation>
    </message>
    <message>
        <source>主音量</source>
        <translation>Master volume</translation>
    </message>
    <message>
        <source>话筒音量</source>
        <translation>Microphone volume</translation>
    </message>
    <message>
        <source>混响音量</source>
        <translation>Reverb volume</translation>
    </message>
    <message>
        <source>非ATX电源</source>
        <translation>Non-ATX power supply</translation>
    </message>
    <message>
        <source>警号</source>
        <translation>Siren</translation>
    </message>
    <message>
        <source>警灯</source>
        <translation>Alarm light</translation>
    </message>
    <message>
        <source>电视频道</source>
        <translation>TV channel</translation>
    </message>
    <message>
        <source> · 功能锁定</source>
        <translation> · Function lock</translation>
    </message>
    <message>
        <source>开电模式</source>
        <translation>Power-on mode</translation>
    </message>
    <message>
        <source>开机指令</source>
        <translation>Power-on commands</translation>
    </message>
    <message>
        <source>关机指令</source>
        <translation>Power-off commands</translation>
    </message>
    <message>
        <source>投影机单\双键设置</source>
        <translation>Projector single/double key</translation>
    </message>
    <message>
        <source>单键</source>
        <translation>Single key</translation>
    </message>
    <message>
        <source>双键</source>
        <translation>Double key</translation>
    </message>
    <message>
        <source>视频转VGA键数</source>
        <translation>Presses video to VGA</translation>
    </message>
    <message>
        <source>VGA转视频键数</source>
        <translation>Presses VGA to video</translation>
    </message>
    <message>
        <source>电动幕与投影机连动</source>
        <translation>Screen follows projector</translation>
    </message>
    <message>
        <source>自动检测投影开关状态</source>
        <translation>Detect projector on/off</translation>
    </message>
    <message>
        <source> · 灯泡计数器</source>
        <translation> · Lamp counter</translation>
    </message>
    <message>
        <source>投影机灯泡计数器时间</source>
        <translation>Projector lamp hours</translation>
    </message>
    <message>
        <source>面板按键声</source>
        <translation>Panel key beep</translation>
    </message>
    <message>
        <source>面板可切换监视</source>
        <translation>Panel switches monitor</translation>
    </message>
    <message>
        <source>设备切换</source>
        <translation>Device switching</translation>
    </message>
    <message>
        <source>环境控制</source>
        <translation>Room control</translation>
    </message>
    <message>
        <source>投影机</source>
        <translation>Projector</translation>
    </message>
    <message>
        <source>系统关鸣叫</source>
        <translation>Beep at system off</translation>
    </message>
    <message>
        <source>开机设备号</source>
        <translation>Start-up device</translation>
    </message>
    <message>
        <source>%1 指令%2 第%3字节</source>
        <translation>%1 command %2 byte %3</translation>
    </message>
    <message>
        <source>环境表1</source>
        <translation>Room table 1</translation>
    </message>
    <message>
        <source>环境表2</source>
        <translation>Room table 2</translation>
    </message>
    <message>
        <source>%1 %2 第%3字节</source>
        <translation>%1 %2 byte %3</translation>
    </message>
    <message>
        <source>信号切换优先表</source>
        <translation>Signal priority table</translation>
    </message>
    <message>
        <source>优先级</source>
        <translation>Priority</translation>
    </message>
    <message>
        <source>状态反向</source>
        <translation>Inverted</translation>
    </message>
    <message>
        <source>防区有效</source>
        <translation>Zone active</translation>
    </message>
    <message>
        <source>24小时布防</source>
        <translation>24-hour armed</translation>
    </message>
    <message>
        <source>初始状态</source>
        <translation>Initial state</translation>
    </message>
    <message>
        <source> · 联动指令</source>
        <translation> · Linked commands</translation>
    </message>
    <message>
        <source>频道</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>频率(MHZ)</source>
        <translation>Frequency (MHz)</translation>
    </message>
    <message>
        <source>频道%1 频率(MHZ)</source>
        <translation>Channel %1 frequency (MHz)</translation>
    </message>
    <message>
        <source>第%1行 (长度:指令)</source>
        <translation>Row %1 (length:command)</translation>
    </message>
    <message>
        <source>波特率1</source>
        <translation>Baud rate 1</translation>
    </message>
    <message>
        <source>校验位1</source>
        <translation>Parity 1</translation>
    </message>
    <message>
        <source>波特率2</source>
        <translation>Baud rate 2</translation>
    </message>
    <message>
        <source>校验位2</source>
        <translation>Parity 2</translation>
    </message>
    <message>
        <source>波特率3</source>
        <translation>Baud rate 3</translation>
    </message>
    <message>
        <source>校验位3</source>
        <translation>Parity 3</translation>
    </message>
    <message>
        <source>校验通过</source>
        <translation>Verified: the controller holds what was written</translation>
    </message>
    <message>
        <source>校验未完成：未能读回全部数据（读取超时或出错），无法确认写入的数据是否已保存在中控里。</source>
        <translation>Not verified: not all data could be read back (time-out or read error), so it is not known whether the controller stored what was written.</translation>
    </message>
    <message>
        <source>（未读回）</source>
        <translation>(not read back)</translation>
    </message>
    <message>
        <source>写入校验</source>
        <translation>Write check</translation>
    </message>
    <message>
        <source>以下数据读回后与写入的不同（共 %1 项）：</source>
        <translation>These fields read back differently from what was written (%1 in all):</translation>
    </message>
    <message>
        <source>页</source>
        <translation>Page</translation>
    </message>
    <message>
        <source>项目</source>
        <translation>Field</translation>
    </message>
    <message>
        <source>写入值</source>
        <translation>Written</translation>
    </message>
    <message>
        <source>读回值</source>
        <translation>Read back</translation>
    </message>
    <message>
        <source>勾选</source>
        <translation>checked</translation>
    </message>
    <message>
        <source>未勾选</source>
        <translation>unchecked</translation>
    </message>
    <message>
        <source>（空）</source>
        <translation>(empty)</translation>
    </message>
    <message>
        <source>第%1行</source>
        <translation>Row %1</translation>
    </message>
    <message>
        <source>第%1列</source>
        <translation>Column %1</translation>
    </message>
</context>
<context>
    <name>Writesequence</name>
    <message>
        <source>与中控的连接已断开，数据没有写入中控！</source>
        <translation>Controller connection lost: the data did not reach the controller!</translation>
    </message>
</context>
</TS>
