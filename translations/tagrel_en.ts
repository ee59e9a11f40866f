<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>Addcard</name>
    <message>
        <source>增加卡</source>
        <translation>Add card</translation>
    </message>
    <message>
        <source>辅助工具</source>
        <translation>Tools</translation>
    </message>
    <message>
        <source>十进制转十六进制器</source>
        <translation>Decimal to hex converter</translation>
    </message>
    <message>
        <source>S70操作</source>
        <translation>S70</translation>
    </message>
    <message>
        <source>发写卡命令</source>
        <translation>Send write-card command</translation>
    </message>
    <message>
        <source>增    加</source>
        <translation>Add</translation>
    </message>
</context>
<context>
    <name>Backupfiles</name>
    <message>
        <source>文件数据错误<byte value="xd"/>
<byte value="xd"/>
请重新备份数据，再进行恢复</source>
        <translation>The file&apos;s data is faulty.<byte value="xd"/>
<byte value="xd"/>
Make a new backup, then restore.</translation>
    </message>
    <message>
        <source>备份文件里没有卡号，没有恢复任何卡。</source>
        <translation>The backup file holds no cards; nothing restored.</translation>
    </message>
</context>
<context>
    <name>CardMain</name>
    <message>
        <source>读卡器设置软件</source>
        <translation>Card Reader Tool</translation>
    </message>
</context>
<context>
    <name>CardMainWindow</name>
    <message>
        <source>软件与设备连接成功！</source>
        <translation>Connected to the reader!</translation>
    </message>
    <message>
        <source>软件与设备连接失败！</source>
        <translation>Cannot connect to the reader!</translation>
    </message>
    <message>
        <source>读卡器设置</source>
        <translation>Card reader</translation>
    </message>
    <message>
        <source>读取时间</source>
        <translation>Read clock</translation>
    </message>
    <message>
        <source>校对时间</source>
        <translation>Set clock</translation>
    </message>
    <message>
        <source>增加卡号</source>
        <translation>Add card</translation>
    </message>
    <message>
        <source>删除卡号</source>
        <translation>Delete card</translation>
    </message>
    <message>
        <source>读取卡号</source>
        <translation>Read cards</translation>
    </message>
    <message>
        <source>读取刷卡记录</source>
        <translation>Read swipes</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>卡号</source>
        <translation>Card</translation>
    </message>
    <message>
        <source>姓名</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>单位</source>
        <translation>Department</translation>
    </message>
    <message>
        <source>编号</source>
        <translation>Number</translation>
    </message>
    <message>
        <source>软件</source>
        <translation>Program</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>操作</source>
        <translation>Reader</translation>
    </message>
    <message>
        <source>清空基本卡</source>
        <translation>Clear cards</translation>
    </message>
    <message>
        <source>清空刷卡记录</source>
        <translation>Clear swipes</translation>
    </message>
    <message>
        <source>清空课表卡</source>
        <translation>Clear schedules</translation>
    </message>
    <message>
        <source>初始化读卡器</source>
        <translation>Initialise reader</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>设置权限对应的发送命令</source>
        <translation>Permission commands</translation>
    </message>
    <message>
        <source>卡备份与恢复</source>
        <translation>Backup</translation>
    </message>
    <message>
        <source>备份</source>
        <translation>Back up</translation>
    </message>
    <message>
        <source>恢复</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>模块化</source>
        <translation>Module</translation>
    </message>
    <message>
        <source>课表卡操作</source>
        <translation>Schedules</translation>
    </message>
    <message>
        <source>增加卡</source>
        <translation>Add card</translation>
    </message>
    <message>
        <source>删除卡</source>
        <translation>Delete card</translation>
    </message>
    <message>
        <source>修改卡</source>
        <translation>Edit card</translation>
    </message>
    <message>
        <source>清空卡</source>
        <translation>Clear cards</translation>
    </message>
    <message>
        <source>读取所有卡</source>
        <translation>Read all cards</translation>
    </message>
    <message>
        <source>按日期查询</source>
        <translation>Query</translation>
    </message>
    <message>
        <source>查询刷卡记录</source>
        <translation>Swipe records</translation>
    </message>
    <message>
        <source>查询课表卡</source>
        <translation>Schedule cards</translation>
    </message>
    <message>
        <source>帮助</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>软件版本</source>
        <translation>Program version</translation>
    </message>
    <message>
        <source>读取硬件版本</source>
        <translation>Reader version</translation>
    </message>
    <message>
        <source>卡号:  </source>
        <translation>Card:  </translation>
    </message>
    <message>
        <source>恢复将先清空读卡器里的全部基本卡，再写入备份文件中的%1张卡，是否继续？</source>
        <translation>Restoring first clears every card in the reader, then writes the %1 cards of the backup. Continue?</translation>
    </message>
    <message>
        <source>恢复将用备份文件中的数据改写读卡器模块的全部%1块存储数据，是否继续？</source>
        <translation>Restoring overwrites all %1 memory blocks of the reader module with the backup. Continue?</translation>
    </message>
    <message>
        <source>卡号(十六进制)</source>
        <translation>Card (hex)</translation>
    </message>
    <message>
        <source>权限</source>
        <translation>Permission</translation>
    </message>
    <message>
        <source>读卡器时间</source>
        <translation>Reader clock</translation>
    </message>
    <message>
        <source>刷卡时间</source>
        <translation>Swiped at</translation>
    </message>
    <message>
        <source>允许使用时间</source>
        <translation>Allowed time</translation>
    </message>
    <message>
        <source>将清空读卡器里的全部课表卡，是否继续？</source>
        <translation>This clears every schedule card in the reader. Continue?</translation>
    </message>
    <message>
        <source>将清空读卡器里的全部基本卡，是否继续？</source>
        <translation>This clears every card in the reader. Continue?</translation>
    </message>
    <message>
        <source>将清空读卡器里的全部刷卡记录，是否继续？</source>
        <translation>This clears every swipe record in the reader. Continue?</translation>
    </message>
    <message>
        <source>初始化将清除读卡器里保存的数据，是否继续？</source>
        <translation>Initialising erases the data stored in the reader. Continue?</translation>
    </message>
    <message>
        <source>读卡器设置软件单机版<byte value="xd"/>
<byte value="xd"/>
通过计算机串口对读卡器进行设置</source>
        <translation>Card Reader Tool, stand-alone edition<byte value="xd"/>
<byte value="xd"/>
Sets up the card reader over the PC&apos;s serial port</translation>
    </message>
    <message>
        <source>硬件版本</source>
        <translation>Hardware</translation>
    </message>
    <message>
        <source>保存到ini出错</source>
        <translation>Saving to info.ini failed</translation>
    </message>
    <message>
        <source>没有info.ini文件或者info.ini文件没有卡号</source>
        <translation>No info.ini, or info.ini holds no cards</translation>
    </message>
    <message>
        <source>与读卡器的连接已断开</source>
        <translation>The line to the card reader is lost</translation>
    </message>
    <message>
        <source>正在重新连接读卡器…</source>
        <translation>Reconnecting to the card reader…</translation>
    </message>
</context>
<context>
    <name>CardTools</name>
    <message>
        <source>工具</source>
        <translation>Tools</translation>
    </message>
    <message>
        <source>线路监视</source>
        <translation>Line monitor</translation>
    </message>
    <message>
        <source>导出表格为 CSV…</source>
        <translation>Export table as CSV…</translation>
    </message>
    <message>
        <source>导出表格</source>
        <translation>Export table</translation>
    </message>
    <message>
        <source>导出失败：%1</source>
        <translation>Export failed: %1</translation>
    </message>
</context>
<context>
    <name>Cardfield</name>
    <message>
        <source>输入卡号(十六进制)</source>
        <translation>Card number (hex)</translation>
    </message>
    <message>
        <source>管理员</source>
        <translation>Administrator</translation>
    </message>
    <message>
        <source>教师</source>
        <translation>Teacher</translation>
    </message>
    <message>
        <source>备用</source>
        <translation>Spare</translation>
    </message>
    <message>
        <source>选择卡的权限</source>
        <translation>Card permission</translation>
    </message>
    <message>
        <source>辅助工具</source>
        <translation>Tools</translation>
    </message>
    <message>
        <source>十进制转十六进制器</source>
        <translation>Decimal to hex converter</translation>
    </message>
    <message>
        <source>取    消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>Cardlist</name>
    <message>
        <source>请输入姓名</source>
        <translation>Enter the name</translation>
    </message>
    <message>
        <source>请输入单位</source>
        <translation>Enter the department</translation>
    </message>
    <message>
        <source>请输入编号</source>
        <translation>Enter the number</translation>
    </message>
</context>
<context>
    <name>Cardmessage</name>
    <message>
        <source>信息</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>清除</source>
        <translation>Clear</translation>
    </message>
</context>
<context>
    <name>Classcardwindow</name>
    <message>
        <source>时</source>
        <translation>h</translation>
    </message>
    <message>
        <source>分</source>
        <translation>min</translation>
    </message>
    <message>
        <source>选择日期</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>开始时间</source>
        <translation>Start time</translation>
    </message>
    <message>
        <source>结束时间</source>
        <translation>End time</translation>
    </message>
    <message>
        <source>增加课表卡</source>
        <translation>Add schedule card</translation>
    </message>
    <message>
        <source>增    加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>修改课表卡</source>
        <translation>Edit schedule card</translation>
    </message>
    <message>
        <source>修    改</source>
        <translation>Change</translation>
    </message>
    <message>
        <source>删除课表卡</source>
        <translation>Delete schedule card</translation>
    </message>
    <message>
        <source>删     除</source>
        <translation>Delete</translation>
    </message>
</context>
<context>
    <name>Daterangewindow</name>
    <message>
        <source>开始日期</source>
        <translation>From</translation>
    </message>
    <message>
        <source>结束日期</source>
        <translation>To</translation>
    </message>
    <message>
        <source>查     询</source>
        <translation>Query</translation>
    </message>
    <message>
        <source>选择要查询的日期段(刷卡记录查询)</source>
        <translation>Date range (swipe records)</translation>
    </message>
    <message>
        <source>选择要查询的日期段(课表卡查询)</source>
        <translation>Date range (schedule cards)</translation>
    </message>
</context>
<context>
    <name>Deletecard</name>
    <message>
        <source>删除卡</source>
        <translation>Delete card</translation>
    </message>
    <message>
        <source>删    除</source>
        <translation>Delete</translation>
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
    <name>Gridexport</name>
    <message>
        <source>持卡人名单.csv</source>
        <translation>card-holders.csv</translation>
    </message>
    <message>
        <source>基本卡.csv</source>
        <translation>cards.csv</translation>
    </message>
    <message>
        <source>刷卡记录.csv</source>
        <translation>swipe-records.csv</translation>
    </message>
    <message>
        <source>课表卡.csv</source>
        <translation>schedule-cards.csv</translation>
    </message>
    <message>
        <source>表格.csv</source>
        <translation>table.csv</translation>
    </message>
</context>
<context>
    <name>Hexconverter</name>
    <message>
        <source>十进制转十六进制</source>
        <translation>Decimal to hex</translation>
    </message>
    <message>
        <source>输入十进制卡号</source>
        <translation>Decimal card number</translation>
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
        <source>初始化读卡器</source>
        <translation>Initialise reader</translation>
    </message>
    <message>
        <source>初始化</source>
        <translation>Initialise</translation>
    </message>
    <message>
        <source>打卡写入，权限 %1</source>
        <translation>Write by presenting, permission %1</translation>
    </message>
    <message>
        <source>打卡状态</source>
        <translation>Presenting state</translation>
    </message>
    <message>
        <source>增加卡号</source>
        <translation>Add card</translation>
    </message>
    <message>
        <source>删除卡号</source>
        <translation>Delete card</translation>
    </message>
    <message>
        <source>清空基本卡</source>
        <translation>Clear cards</translation>
    </message>
    <message>
        <source>读取读卡器版本</source>
        <translation>Read reader version</translation>
    </message>
    <message>
        <source>读卡器版本</source>
        <translation>Reader version</translation>
    </message>
    <message>
        <source>清空刷卡记录</source>
        <translation>Clear swipes</translation>
    </message>
    <message>
        <source>读取时间</source>
        <translation>Read clock</translation>
    </message>
    <message>
        <source>读卡器时间</source>
        <translation>Reader clock</translation>
    </message>
    <message>
        <source>校对时间</source>
        <translation>Set clock</translation>
    </message>
    <message>
        <source>增加课表卡</source>
        <translation>Add schedule card</translation>
    </message>
    <message>
        <source>修改课表卡</source>
        <translation>Edit schedule card</translation>
    </message>
    <message>
        <source>删除课表卡</source>
        <translation>Delete schedule card</translation>
    </message>
    <message>
        <source>清空课表卡</source>
        <translation>Clear schedules</translation>
    </message>
    <message>
        <source>按日期查询刷卡记录</source>
        <translation>Query swipe records by date</translation>
    </message>
    <message>
        <source>刷卡记录范围</source>
        <translation>Swipe record range</translation>
    </message>
    <message>
        <source>按日期查询课表卡</source>
        <translation>Query schedule cards by date</translation>
    </message>
    <message>
        <source>课表卡范围</source>
        <translation>Schedule card range</translation>
    </message>
    <message>
        <source>读取基本卡数</source>
        <translation>Read card count</translation>
    </message>
    <message>
        <source>基本卡数</source>
        <translation>Card count</translation>
    </message>
    <message>
        <source>读取基本卡 %1</source>
        <translation>Read card %1</translation>
    </message>
    <message>
        <source>基本卡</source>
        <translation>Card</translation>
    </message>
    <message>
        <source>读取刷卡记录数</source>
        <translation>Read swipe record count</translation>
    </message>
    <message>
        <source>刷卡记录数</source>
        <translation>Swipe record count</translation>
    </message>
    <message>
        <source>读取刷卡记录 %1</source>
        <translation>Read swipe record %1</translation>
    </message>
    <message>
        <source>刷卡记录</source>
        <translation>Swipe record</translation>
    </message>
    <message>
        <source>读取课表卡数</source>
        <translation>Read schedule card count</translation>
    </message>
    <message>
        <source>课表卡数</source>
        <translation>Schedule card count</translation>
    </message>
    <message>
        <source>读取课表卡 %1</source>
        <translation>Read schedule card %1</translation>
    </message>
    <message>
        <source>课表卡</source>
        <translation>Schedule card</translation>
    </message>
    <message>
        <source>读取管理员命令</source>
        <translation>Read administrator commands</translation>
    </message>
    <message>
        <source>管理员命令</source>
        <translation>Administrator commands</translation>
    </message>
    <message>
        <source>写入管理员命令</source>
        <translation>Write administrator commands</translation>
    </message>
    <message>
        <source>读取教师命令</source>
        <translation>Read teacher commands</translation>
    </message>
    <message>
        <source>教师命令</source>
        <translation>Teacher commands</translation>
    </message>
    <message>
        <source>写入教师命令</source>
        <translation>Write teacher commands</translation>
    </message>
    <message>
        <source>读取备用命令</source>
        <translation>Read spare commands</translation>
    </message>
    <message>
        <source>备用命令</source>
        <translation>Spare commands</translation>
    </message>
    <message>
        <source>写入备用命令</source>
        <translation>Write spare commands</translation>
    </message>
    <message>
        <source>读取模块备份块 %1</source>
        <translation>Read module block %1</translation>
    </message>
    <message>
        <source>模块备份块</source>
        <translation>Module block</translation>
    </message>
    <message>
        <source>写入模块备份块 %1</source>
        <translation>Write module block %1</translation>
    </message>
    <message>
        <source>写入模块备份块</source>
        <translation>Write module block</translation>
    </message>
    <message>
        <source>刷卡，卡号</source>
        <translation>Card swiped</translation>
    </message>
    <message>
        <source>卡号列表项</source>
        <translation>Card list item</translation>
    </message>
    <message>
        <source>实时刷卡</source>
        <translation>Live swipe</translation>
    </message>
    <message>
        <source>增加卡成功</source>
        <translation>Card added</translation>
    </message>
    <message>
        <source>修改时间成功</source>
        <translation>Clock set</translation>
    </message>
    <message>
        <source>清空卡成功</source>
        <translation>Cards cleared</translation>
    </message>
    <message>
        <source>清空刷卡记录成功</source>
        <translation>Swipe records cleared</translation>
    </message>
    <message>
        <source>读卡器里没有此卡</source>
        <translation>Card not in the reader</translation>
    </message>
    <message>
        <source>删除此卡成功</source>
        <translation>Card deleted</translation>
    </message>
    <message>
        <source>读卡器初始化成功</source>
        <translation>Reader initialised</translation>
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
    <name>Permissioncommands</name>
    <message>
        <source>设置权限对应的发送命令</source>
        <translation>Permission commands</translation>
    </message>
    <message>
        <source>管理员</source>
        <translation>Administrator</translation>
    </message>
    <message>
        <source>教师</source>
        <translation>Teacher</translation>
    </message>
    <message>
        <source>备用</source>
        <translation>Spare</translation>
    </message>
    <message>
        <source>命令%1</source>
        <translation>Command %1</translation>
    </message>
    <message>
        <source>字节%1</source>
        <translation>Byte %1</translation>
    </message>
    <message>
        <source>读     取</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>保    存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>取   消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>命令非数字！</source>
        <translation>A command is not a number!</translation>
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
    <name>Readercommands</name>
    <message>
        <source>管理员</source>
        <translation>Administrator</translation>
    </message>
    <message>
        <source>教师</source>
        <translation>Teacher</translation>
    </message>
    <message>
        <source>备用</source>
        <translation>Spare</translation>
    </message>
    <message>
        <source>未知</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>%1年%2月%3日  %4时%5分%6秒</source>
        <translation>%1-%2-%3  %4:%5:%6</translation>
    </message>
    <message>
        <source>%1月%2日 %3时%4分  至  %5时%6分</source>
        <translation>%1-%2 %3:%4  to  %5:%6</translation>
    </message>
    <message>
        <source>时间设置错误！<byte value="xd"/>
结束时间要比开始时间晚。</source>
        <translation>Wrong times!<byte value="xd"/>
The end must be later than the start.</translation>
    </message>
    <message>
        <source>日期选择错误！<byte value="xd"/>
结束日期要比开始日期晚。</source>
        <translation>Wrong dates!<byte value="xd"/>
The end date must be later than the start date.</translation>
    </message>
    <message>
        <source>卡号长度必须是8字节。<byte value="xd"/>
若卡号本身字节长度不够8个字节，请在卡号前面补0 。</source>
        <translation>A card number has 8 hex digits.<byte value="xd"/>
Pad a shorter number with leading 0s.</translation>
    </message>
    <message>
        <source>卡号长度必须是8字节 。</source>
        <translation>A card number has 8 hex digits.</translation>
    </message>
    <message>
        <source>卡号错误！<byte value="xd"/>
非十六进制数。</source>
        <translation>Wrong card number!<byte value="xd"/>
Not a hex number.</translation>
    </message>
    <message>
        <source>与读卡器的连接已断开，命令没有送到读卡器！</source>
        <translation>The line to the card reader is lost: the command did not reach the reader!</translation>
    </message>
</context>
<context>
    <name>Receiveparser</name>
    <message>
        <source>备份文件写入失败</source>
        <translation>Backup file write failed</translation>
    </message>
    <message>
        <source>等待打卡</source>
        <translation>Present a card</translation>
    </message>
    <message>
        <source>打卡完成</source>
        <translation>Card written</translation>
    </message>
    <message>
        <source>此卡已存在</source>
        <translation>Card already stored</translation>
    </message>
    <message>
        <source>基本卡已满</source>
        <translation>Card list full</translation>
    </message>
    <message>
        <source>正在进行比较</source>
        <translation>Comparing</translation>
    </message>
    <message>
        <source>增加课表卡成功</source>
        <translation>Schedule card added</translation>
    </message>
    <message>
        <source>课表卡已满</source>
        <translation>Schedule list full</translation>
    </message>
    <message>
        <source>修改课表卡成功</source>
        <translation>Schedule card changed</translation>
    </message>
    <message>
        <source>删除课表卡成功</source>
        <translation>Schedule card deleted</translation>
    </message>
    <message>
        <source>无此记录</source>
        <translation>No such record</translation>
    </message>
    <message>
        <source>清空课表卡成功</source>
        <translation>Schedule cards cleared</translation>
    </message>
    <message>
        <source>修改时间成功</source>
        <translation>Clock set</translation>
    </message>
    <message>
        <source>清空刷卡记录成功</source>
        <translation>Swipe records cleared</translation>
    </message>
    <message>
        <source>读卡器里没有此卡</source>
        <translation>Card not in the reader</translation>
    </message>
    <message>
        <source>删除此卡成功</source>
        <translation>Card deleted</translation>
    </message>
    <message>
        <source>读卡器初始化成功</source>
        <translation>Reader initialised</translation>
    </message>
    <message>
        <source>开机命令修改成功</source>
        <translation>Commands changed</translation>
    </message>
    <message>
        <source>基本卡已满，恢复停止：已恢复%1/%2</source>
        <translation>Card list full, restore stopped: %1/%2 restored</translation>
    </message>
    <message>
        <source>读取时间成功</source>
        <translation>Clock read</translation>
    </message>
    <message>
        <source>读开机命令成功</source>
        <translation>Commands read</translation>
    </message>
    <message>
        <source>增加卡成功</source>
        <translation>Card added</translation>
    </message>
    <message>
        <source>清空卡成功</source>
        <translation>Cards cleared</translation>
    </message>
    <message>
        <source>软件与设备连接成功！</source>
        <translation>Connected to the reader!</translation>
    </message>
    <message>
        <source>卡号</source>
        <translation>Card</translation>
    </message>
    <message>
        <source>权限</source>
        <translation>Permission</translation>
    </message>
    <message>
        <source>刷卡时间</source>
        <translation>Swiped at</translation>
    </message>
    <message>
        <source>正在查找</source>
        <translation>Searching</translation>
    </message>
    <message>
        <source>记录数: 0</source>
        <translation>Records: 0</translation>
    </message>
    <message>
        <source>记录数: %1</source>
        <translation>Records: %1</translation>
    </message>
    <message>
        <source>已读取%1/%2</source>
        <translation>Read %1/%2</translation>
    </message>
    <message>
        <source>读取完成</source>
        <translation>Read complete</translation>
    </message>
    <message>
        <source>已恢复%1/%2</source>
        <translation>Restored %1/%2</translation>
    </message>
    <message>
        <source>模块备份: %1 / %2</source>
        <translation>Module backup: %1 / %2</translation>
    </message>
    <message>
        <source>模块备份完成</source>
        <translation>Module backup done</translation>
    </message>
    <message>
        <source>模块恢复: %1 / %2</source>
        <translation>Module restore: %1 / %2</translation>
    </message>
    <message>
        <source>模块恢复完成</source>
        <translation>Module restore done</translation>
    </message>
    <message>
        <source>读取中断：第%1条没有应答</source>
        <translation>Read stopped: no answer for item %1</translation>
    </message>
    <message>
        <source>恢复完成</source>
        <translation>Restore done</translation>
    </message>
    <message>
        <source>恢复中断：第%1张卡没有应答，已恢复%2/%3</source>
        <translation>Restore stopped: no answer for card %1; %2/%3 restored</translation>
    </message>
    <message>
        <source>卡恢复没有完成：已恢复%1/%2</source>
        <translation>Card restore not finished: %1/%2 restored</translation>
    </message>
    <message>
        <source>模块恢复没有完成</source>
        <translation>Module restore not finished</translation>
    </message>
    <message>
        <source>与读卡器的连接已断开</source>
        <translation>The line to the card reader is lost</translation>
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
</TS>
